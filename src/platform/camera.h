#pragma once

#include "platform/component.h"
#include "platform/ray.h"

#include <glm/mat4x4.hpp>

namespace pingxi {

// A perspective camera looking along its object's forward axis; the picture
// fills the world's screen.
class Camera : public Copyable<Camera> {
public:
    float field_of_view = 60.0f; // vertical, in degrees
    float near_plane = 0.3f;
    float far_plane = 1000.0f;

    // The ray from the camera through a pixel (origin bottom-left) on the
    // near plane, going away from the camera.
    Ray screen_point_to_ray(Vec2 pixel) const;
    // The pixel at which a world point appears, with its distance in front
    // of the camera in z (negative behind it).
    Vec3 world_to_screen_point(Vec3 world_point) const;

    glm::mat4 view_matrix() const;
    glm::mat4 projection_matrix() const;
    // For a picture of this width over height, such as a panel's.
    glm::mat4 projection_matrix(float aspect) const;
};

} // namespace pingxi
