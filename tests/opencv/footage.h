#pragma once

// Camera footage made from the printed targets, for weighing the tracker:
// each print a plane before a 60° camera held in a shaking hand, over one of
// several backgrounds, under the troubles a phone's camera meets, with where
// each print lies in every picture; and footage with no target in it, of
// look-alike signs and of prints in the targets' own frame with another inside.
#include <opencv2/core.hpp>

#include <array>
#include <string>
#include <vector>

namespace pingxi::footage {

inline const cv::Size frame_size(640, 480);
inline constexpr double field_of_view = 60.0; // vertical, degrees

enum class Background { plain, textured, photo, shapes, lettered };

// How a clip is filmed. Angles in degrees, sizes in shares of the frame's width.
struct Condition {
    std::string name;
    bool hard = false;
    float size = 0.5f;          // the print's width when facing the camera
    float roll = 0.0f;          // the print turned in its plane, up to this either way
    float tilt = 0.0f;          // the print turned away about an axis in its plane
    float noise = 0.0f;         // sensor noise, sigma in grey levels
    int jpeg = 0;               // compression quality; 0 none
    float occlusion = 0.0f;     // share of the print under a hand
    bool two = false;           // a second target beside the first
    float motion_blur = 0.0f;   // pixels the picture is smeared along the hand's motion
    float defocus = 0.0f;       // radius of the blur disc, pixels
    float light = 1.0f;         // the exposure, 1 as printed
    bool uneven = false;        // a light falling off across the picture
    std::vector<Background> backgrounds{Background::textured, Background::photo, Background::shapes};
};

// Where a target lies in a picture: its corners, top-left first, clockwise.
struct Placed {
    std::size_t target = 0;
    std::array<cv::Point2f, 4> corners;
};

struct Clip {
    std::string name;
    std::vector<cv::Mat> frames;              // BGR
    std::vector<std::vector<Placed>> truth;   // per frame, the targets in view
};

// The target pictures, BGR, in the order of targets::all().
const std::vector<cv::Mat>& prints();

// The conditions the tracker is weighed under, the easy ones first.
const std::vector<Condition>& conditions();
const Condition& condition(const std::string& name);

// A clip of `target` (and of the next one when `condition.two`): `before`
// pictures without it, `in_view` with it, `after` without; `variant` picks
// the background, the place, the shake and the seed.
Clip film(const Condition& condition, std::size_t target, int variant, int before = 4, int in_view = 16, int after = 4);

enum class Decoy { lookalike_sign, framed_fake };
// A clip with no target in it: a decoy print (one of several, by `variant`)
// filmed as `condition` says.
Clip film_decoy(Decoy decoy, const Condition& condition, int variant, int frames = 16);

// A print's corners in the picture counted as found where the tracker's lie
// within this of them on average: a tenth of the print's diagonal, 6 pixels at least.
bool placed_right(const std::array<cv::Point2f, 4>& truth, const std::array<cv::Point2f, 4>& seen);

} // namespace pingxi::footage
