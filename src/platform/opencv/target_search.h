#pragma once

// What the matcher and the frame-to-frame tracker share, in OpenCV's terms.
#include "platform/ui/sprite.h"

#include <opencv2/core.hpp>

#include <array>
#include <vector>

namespace pingxi {

// A target found in a picture: the homography from its picture's pixels to
// the camera picture's, and the features that agree with it, where they lie
// on the target's picture and where in the camera picture.
struct TargetFound {
    std::size_t target = 0;
    cv::Matx33d homography;
    std::vector<cv::Point2f> on_target;
    std::vector<cv::Point2f> in_picture;
};

// Grey as the camera sees print (a clear pixel is the white of the paper),
// its contrast stretched and evened out tile by tile, so that a dim picture
// or one lit from a side shows the same corners as a well-lit one.
cv::Mat normalised_grey(const Sprite& picture);

// The target's corners, top-left first, clockwise, through `homography`.
std::array<cv::Point2f, 4> corners_through(const cv::Matx33d& homography, cv::Size target);

// Whether corners can be a flat print seen by a camera: a convex quad the
// same way round, no side shorter than a few pixels.
bool plausible(const std::array<cv::Point2f, 4>& quad);

// The share of a target's picture that the convex hull of `points` on it
// covers: a homography fitted to a corner of the print alone goes astray
// over the rest of it.
double covered_share(const std::vector<cv::Point2f>& points, cv::Size target);

} // namespace pingxi
