#pragma once

#include "platform/rotation.h"
#include "platform/ui/sprite.h"

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace cv {
class Mat;
}

namespace pingxi {

struct TargetFound;

// A printed target: the tracker's name for it and the picture printed.
struct TargetPicture {
    std::string name;
    const Sprite* picture = nullptr;
};

// Where a target lies in a camera picture: its picture's corners, top-left,
// top-right, bottom-right, bottom-left, in the camera picture's pixels from
// its top-left corner.
struct Sighting {
    std::size_t target = 0; // index into the matcher's targets
    std::array<Vec2, 4> corners;
};

// Finds printed targets in camera pictures by their features (ORB), which
// are found once, here, from each target picture at many sizes and as seen
// from steep sides; a camera picture's features, spread over the whole
// picture, are matched against each target on its own, and a homography on
// which enough of them agree, over the target's inside and not its frame
// alone, places the ones found, if what it puts over the target looks like it.
class TargetMatcher {
public:
    explicit TargetMatcher(std::span<const TargetPicture> targets);
    ~TargetMatcher();
    TargetMatcher(const TargetMatcher&) = delete;
    TargetMatcher& operator=(const TargetMatcher&) = delete;

    std::size_t size() const { return names_.size(); }
    const std::string& name(std::size_t target) const { return names_[target]; }
    // The target picture's width over its height.
    float aspect(std::size_t target) const { return aspects_[target]; }
    // The target's index, or size() when no target has that name.
    std::size_t find(std::string_view name) const;
    // How many features a target picture gave: a picture with too few cannot be found.
    std::size_t features(std::size_t target) const;

    // Every target seen in the picture, at most one sighting each.
    std::vector<Sighting> look(const Sprite& picture) const;
    // The targets marked in `wanted` that are seen in a picture made grey by
    // normalised_grey, with the features that place them.
    std::vector<TargetFound> search(const cv::Mat& grey, const std::vector<bool>& wanted) const;
    // Whether what `found`'s homography puts over its target's inside, in a
    // picture made grey by normalised_grey, looks like the target's.
    bool looks_like(const TargetFound& found, const cv::Mat& grey) const;
    // The target picture's size in pixels.
    int width(std::size_t target) const;
    int height(std::size_t target) const;

private:
    struct Features;
    std::vector<std::string> names_;
    std::vector<float> aspects_;
    std::unique_ptr<Features> features_;
};

} // namespace pingxi
