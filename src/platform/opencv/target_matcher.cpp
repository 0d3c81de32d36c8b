#include "platform/opencv/target_matcher.h"

#include "platform/render/rgba_image.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/flann.hpp>

#include <algorithm>

namespace pingxi {

namespace {

// Features kept of a target picture, and looked for in a camera picture.
constexpr int target_features = 1000;
constexpr int picture_features = 1500;
constexpr float distinct_ratio = 0.75f;
// Bits in which matching descriptors may differ, of 256; chance pairs differ in about half.
constexpr float farthest_match = 64.0f;
// Fewer agreeing matches than this are taken for chance, so that a picture
// without the target finds nothing.
constexpr int least_inliers = 20;
constexpr double reprojection_error = 4.0;
// Enough for a target whose matches agree one in three; a picture without
// it would otherwise spend the most time on it.
constexpr int ransac_rounds = 500;
// A target seen smaller than this many pixels a side is too small to place.
constexpr double least_side = 24.0;

// Grey as the camera sees print: a clear pixel is the white of the paper.
cv::Mat grey_of(const Sprite& picture)
{
    cv::Mat grey(picture.height, picture.width, CV_8UC1);
    for (int row = 0; row < picture.height; ++row) {
        const std::uint32_t* in = picture.rgba.data() + static_cast<std::size_t>(row) * picture.width;
        std::uint8_t* out = grey.ptr<std::uint8_t>(row);
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = in[x];
            const std::uint32_t luma = (77u * red_of(p) + 150u * green_of(p) + 29u * blue_of(p)) >> 8;
            const std::uint32_t alpha = alpha_of(p);
            out[x] = static_cast<std::uint8_t>((luma * alpha + 255u * (255u - alpha)) / 255u);
        }
    }
    return grey;
}

double cross(const cv::Point2f& a, const cv::Point2f& b, const cv::Point2f& c)
{
    return static_cast<double>(b.x - a.x) * (c.y - b.y) - static_cast<double>(b.y - a.y) * (c.x - b.x);
}

// A homography that chance makes folds, mirrors or shrinks the target to a
// sliver; a printed target seen by a camera stays a convex quad the same
// way round.
bool plausible(const std::vector<cv::Point2f>& quad)
{
    for (std::size_t i = 0; i < 4; ++i) {
        if (cross(quad[i], quad[(i + 1) % 4], quad[(i + 2) % 4]) <= 0.0)
            return false;
        if (cv::norm(quad[(i + 1) % 4] - quad[i]) < least_side)
            return false;
    }
    return true;
}

} // namespace

struct TargetMatcher::Features {
    struct Target {
        std::vector<cv::Point2f> points;
        cv::Mat descriptors;
        cv::Size size;
    };
    std::vector<Target> targets;
    cv::Ptr<cv::ORB> picture_detector = cv::ORB::create(picture_features);
    // All targets' descriptors hashed together (LSH): a lookup instead of a
    // comparison with each of them.
    cv::FlannBasedMatcher index{cv::makePtr<cv::flann::LshIndexParams>(10, 20, 1)};
};

TargetMatcher::TargetMatcher(std::span<const TargetPicture> targets) : features_(std::make_unique<Features>())
{
    cv::Ptr<cv::ORB> detector = cv::ORB::create(target_features);
    for (const TargetPicture& target : targets) {
        names_.push_back(target.name);
        aspects_.push_back(static_cast<float>(target.picture->width) / static_cast<float>(target.picture->height));
        Features::Target found;
        std::vector<cv::KeyPoint> keypoints;
        detector->detectAndCompute(grey_of(*target.picture), cv::noArray(), keypoints, found.descriptors);
        cv::KeyPoint::convert(keypoints, found.points);
        found.size = {target.picture->width, target.picture->height};
        features_->index.add(found.descriptors);
        features_->targets.push_back(std::move(found));
    }
    if (!features_->index.empty())
        features_->index.train();
}

TargetMatcher::~TargetMatcher() = default;

std::size_t TargetMatcher::find(std::string_view name) const
{
    return static_cast<std::size_t>(std::find(names_.begin(), names_.end(), name) - names_.begin());
}

std::size_t TargetMatcher::features(std::size_t target) const { return features_->targets[target].points.size(); }

std::vector<Sighting> TargetMatcher::look(const Sprite& picture) const
{
    std::vector<Sighting> sightings;
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    features_->picture_detector->detectAndCompute(grey_of(picture), cv::noArray(), keypoints, descriptors);
    if (descriptors.rows < least_inliers || features_->index.empty())
        return sightings;
    // A frame feature matches a target's only when no other feature, of any
    // target, comes near as close: what two targets share tells nothing.
    std::vector<std::vector<cv::DMatch>> pairs;
    features_->index.knnMatch(descriptors, pairs, 2);
    std::vector<std::vector<cv::Point2f>> from(features_->targets.size());
    std::vector<std::vector<cv::Point2f>> to(features_->targets.size());
    for (const std::vector<cv::DMatch>& pair : pairs) {
        if (pair.empty() || pair[0].distance > farthest_match)
            continue;
        if (pair.size() == 2 && pair[0].distance >= distinct_ratio * pair[1].distance)
            continue;
        const auto t = static_cast<std::size_t>(pair[0].imgIdx);
        from[t].push_back(features_->targets[t].points[pair[0].trainIdx]);
        to[t].push_back(keypoints[pair[0].queryIdx].pt);
    }
    for (std::size_t t = 0; t < features_->targets.size(); ++t) {
        const Features::Target& target = features_->targets[t];
        if (from[t].size() < static_cast<std::size_t>(least_inliers))
            continue;
        std::vector<std::uint8_t> inliers;
        const cv::Mat homography = cv::findHomography(from[t], to[t], cv::RANSAC, reprojection_error, inliers, ransac_rounds);
        if (homography.empty() || cv::countNonZero(inliers) < least_inliers)
            continue;
        const float w = static_cast<float>(target.size.width);
        const float h = static_cast<float>(target.size.height);
        const std::vector<cv::Point2f> corners{{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}};
        std::vector<cv::Point2f> seen;
        cv::perspectiveTransform(corners, seen, homography);
        if (!plausible(seen))
            continue;
        Sighting sighting{t, {}};
        for (std::size_t i = 0; i < 4; ++i)
            sighting.corners[i] = {seen[i].x, seen[i].y};
        sightings.push_back(sighting);
    }
    return sightings;
}

} // namespace pingxi
