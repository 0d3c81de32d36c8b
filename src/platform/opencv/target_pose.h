#pragma once

#include "platform/opencv/target_matcher.h"
#include "platform/rotation.h"

#include <optional>

namespace pingxi {

// A target's place relative to the camera that saw it, in the scene's axes
// (x right, y up, z forward): its centre, and a rotation that takes the
// target's right and up along its picture's and its forward into the print.
struct TargetPose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The camera that took the picture.
struct CameraView {
    int width = 0;  // the picture's pixels
    int height = 0;
    float field_of_view = 60.0f; // vertical, in degrees, the picture filling it
};

// The pose of a target `width` scene units wide and `width / aspect` high
// from where its corners lie in the camera's picture; none when the corners
// allow no pose.
std::optional<TargetPose> target_pose(const Sighting& sighting, float aspect, float width, const CameraView& camera);

} // namespace pingxi
