#pragma once

// Camera pictures made from our own pictures: a printed target laid in
// perspective into a scene of the district, as a camera would see it.
#include "app/art/stages.h"
#include "app/art/targets.h"
#include "platform/opencv/target_matcher.h"
#include "platform/render/rgba_image.h"
#include "platform/ui/sprite.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <array>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <numbers>
#include <vector>

namespace pingxi::testing {

inline cv::Mat bgr_of(const Sprite& sprite)
{
    cv::Mat bgr(sprite.height, sprite.width, CV_8UC3);
    for (int row = 0; row < sprite.height; ++row)
        for (int x = 0; x < sprite.width; ++x) {
            const std::uint32_t p = sprite.rgba[static_cast<std::size_t>(row) * sprite.width + x];
            bgr.at<cv::Vec3b>(row, x) = {blue_of(p), green_of(p), red_of(p)};
        }
    return bgr;
}

inline Sprite sprite_of(const cv::Mat& bgr)
{
    Sprite sprite{"camera", bgr.cols, bgr.rows, {}};
    for (int row = 0; row < bgr.rows; ++row)
        for (int x = 0; x < bgr.cols; ++x) {
            const cv::Vec3b p = bgr.at<cv::Vec3b>(row, x);
            sprite.rgba.pixels().push_back(pack_rgba(p[2], p[1], p[0], 255));
        }
    return sprite;
}

inline const std::vector<Sprite>& target_sprites()
{
    static const std::vector<Sprite> sprites = [] {
        std::vector<Sprite> drawn;
        for (const targets::Target& target : targets::all())
            drawn.push_back(target.draw().to_sprite(std::string(target.name)));
        return drawn;
    }();
    return sprites;
}

inline const std::vector<TargetPicture>& printed_targets()
{
    static const std::vector<TargetPicture> printed = [] {
        std::vector<TargetPicture> pictures;
        for (const Sprite& sprite : target_sprites())
            pictures.push_back({sprite.name, &sprite});
        return pictures;
    }();
    return printed;
}

// Scenes for the camera to look at, as many as there are stages: the first
// is a stage picture of the district; the rest are streets of clutter drawn
// by OpenCV, signs and wires and lettering, since our pictures take seconds
// each to draw under the sanitizers.
inline cv::Mat scene_picture(std::size_t which, cv::Size size)
{
    static const cv::Mat street = bgr_of(stages::all()[0].draw(stages::Look::as_it_is).to_sprite("scene"));
    cv::Mat scene;
    if (which == 0) {
        cv::resize(street, scene, size);
        return scene;
    }
    scene = cv::Mat(size, CV_8UC3, cv::Scalar(90, 120, 150));
    cv::RNG random(static_cast<std::uint64_t>(which) * 977u);
    auto colour = [&] { return cv::Scalar(random.uniform(0, 256), random.uniform(0, 256), random.uniform(0, 256)); };
    auto point = [&] { return cv::Point(random.uniform(0, size.width), random.uniform(0, size.height)); };
    for (int i = 0; i < 40; ++i) {
        const cv::Point at = point();
        cv::rectangle(scene, at, at + cv::Point(random.uniform(10, 120), random.uniform(10, 90)), colour(), cv::FILLED);
    }
    for (int i = 0; i < 40; ++i) {
        cv::circle(scene, point(), random.uniform(3, 30), colour(), random.uniform(-1, 4));
        cv::line(scene, point(), point(), colour(), random.uniform(1, 4));
    }
    for (int i = 0; i < 8; ++i)
        cv::putText(scene, "PINGXI 42", point(), cv::FONT_HERSHEY_SIMPLEX, random.uniform(0.5, 1.5), colour(), 2);
    return scene;
}

inline constexpr std::size_t scene_count = stages::count;

// How the camera sees the print: its width as a share of the picture's,
// turned in the picture's plane, its right edge further off by `tilt` (0: facing),
// blurred, the left `covered` share of it under a hand, its centre at
// `centre` (shares of the picture's width and height).
struct View {
    const char* name;
    float width_share = 0.5f;
    float turn_degrees = 0.0f;
    float tilt = 0.0f;
    double blur = 0.0;
    float covered = 0.0f;
    cv::Point2f centre{0.5f, 0.5f};
};

inline void PrintTo(const View& view, std::ostream* out) { *out << view.name; }

// The print's corners in the picture, top-left first, clockwise on screen.
inline std::array<cv::Point2f, 4> print_corners(const View& view, cv::Size size, float aspect)
{
    const float half_w = view.width_share * static_cast<float>(size.width) * 0.5f;
    const float half_h = half_w / aspect;
    const float far = 1.0f - view.tilt;
    const std::array<cv::Point2f, 4> flat{{{-half_w, -half_h}, {half_w * far, -half_h * far}, {half_w * far, half_h * far}, {-half_w, half_h}}};
    const float turn = view.turn_degrees * std::numbers::pi_v<float> / 180.0f;
    std::array<cv::Point2f, 4> corners;
    for (std::size_t i = 0; i < 4; ++i)
        corners[i] = {size.width * view.centre.x + flat[i].x * std::cos(turn) - flat[i].y * std::sin(turn),
            size.height * view.centre.y + flat[i].x * std::sin(turn) + flat[i].y * std::cos(turn)};
    return corners;
}

inline cv::Mat camera_picture(const cv::Mat& scene, const Sprite& print, const View& view)
{
    cv::Mat picture = scene.clone();
    const float w = static_cast<float>(print.width);
    const float h = static_cast<float>(print.height);
    const std::array<cv::Point2f, 4> from{{{0, 0}, {w, 0}, {w, h}, {0, h}}};
    const std::array<cv::Point2f, 4> to = print_corners(view, scene.size(), w / h);
    const cv::Mat homography = cv::getPerspectiveTransform(from.data(), to.data());
    cv::warpPerspective(bgr_of(print), picture, homography, picture.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    if (view.covered > 0.0f) {
        const cv::Rect box = cv::boundingRect(std::vector<cv::Point2f>(to.begin(), to.end()));
        cv::rectangle(picture, cv::Rect(box.x, box.y, static_cast<int>(box.width * view.covered), box.height), cv::Scalar(120, 150, 200), cv::FILLED);
    }
    if (view.blur > 0.0)
        cv::GaussianBlur(picture, picture, cv::Size(0, 0), view.blur);
    return picture;
}

// A clip as a camera films it: the scene, the print coming into view for
// `in_view` pictures after `before` of them, then the scene again for `after`.
struct Clip {
    std::size_t target = 0;
    int before = 3;
    int in_view = 6;
    int after = 6;
    View view{"facing", 0.6f};
};

inline std::vector<cv::Mat> film(const Clip& clip, cv::Size size)
{
    const cv::Mat scene = scene_picture(clip.target % scene_count, size);
    const cv::Mat seen = camera_picture(scene, target_sprites()[clip.target], clip.view);
    std::vector<cv::Mat> pictures(static_cast<std::size_t>(clip.before), scene);
    pictures.insert(pictures.end(), static_cast<std::size_t>(clip.in_view), seen);
    pictures.insert(pictures.end(), static_cast<std::size_t>(clip.after), scene);
    return pictures;
}

// The pictures as an MJPEG AVI at `rate` pictures a second.
inline bool write_video(const std::filesystem::path& file, const std::vector<cv::Mat>& pictures, double rate)
{
    cv::VideoWriter video(file.string(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), rate, pictures.front().size());
    if (!video.isOpened())
        return false;
    for (const cv::Mat& picture : pictures)
        video.write(picture);
    return true;
}

} // namespace pingxi::testing
