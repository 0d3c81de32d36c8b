#include "platform/opencv/target_pose.h"

#include <opencv2/calib3d.hpp>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <numbers>

namespace pingxi {

std::optional<TargetPose> target_pose(const Sighting& sighting, float aspect, float width, const CameraView& camera)
{
    // OpenCV's camera looks along +z with y down; the scene's y is up. The
    // target's corners are given in the same y-down form, so that the found
    // rotation turns into the scene's by flipping y on both sides.
    const float half_w = width * 0.5f;
    const float half_h = half_w / aspect;
    const std::vector<cv::Point3f> corners{{-half_w, -half_h, 0.0f}, {half_w, -half_h, 0.0f}, {half_w, half_h, 0.0f}, {-half_w, half_h, 0.0f}};
    std::vector<cv::Point2f> seen;
    for (const Vec2& corner : sighting.corners)
        seen.emplace_back(corner.x, corner.y);
    const double focal = camera.height * 0.5 / std::tan(camera.field_of_view * 0.5 * std::numbers::pi / 180.0);
    const cv::Matx33d intrinsics(focal, 0.0, camera.width * 0.5, 0.0, focal, camera.height * 0.5, 0.0, 0.0, 1.0);
    cv::Vec3d rotation_vector;
    cv::Vec3d translation;
    if (!cv::solvePnP(corners, seen, intrinsics, cv::noArray(), rotation_vector, translation, false, cv::SOLVEPNP_IPPE) || translation[2] <= 0.0)
        return std::nullopt;
    cv::Matx33d r;
    cv::Rodrigues(rotation_vector, r);
    // S r S with S = diag(1, -1, 1): the signs flip where exactly one index is y.
    glm::mat3 scene(1.0f);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            scene[column][row] = static_cast<float>(((row == 1) != (column == 1) ? -1.0 : 1.0) * r(row, column));
    TargetPose pose;
    pose.position = {static_cast<float>(translation[0]), static_cast<float>(-translation[1]), static_cast<float>(translation[2])};
    pose.rotation = glm::normalize(glm::quat_cast(scene));
    return pose;
}

} // namespace pingxi
