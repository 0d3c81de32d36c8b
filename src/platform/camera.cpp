/*
 * Converts between screen pixels and world space and builds the drawing matrices from the object's
 * transform, the world's screen size and the public lens fields. Nothing is cached, so a changed
 * field shows in the next call. Both directions and the matrices share one local space with +z
 * forward.
 */
#include "platform/camera.h"

#include "platform/scene_object.h"
#include "platform/world.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace pingxi {

namespace {
// A screen without height gives 1, which avoids dividing by zero.
float aspect_of(Vec2 screen) { return screen.y > 0.0f ? screen.x / screen.y : 1.0f; }
} // namespace

Ray Camera::screen_point_to_ray(Vec2 pixel) const
{
    const Transform& transform = object().transform();
    Vec2 screen = world().screen_size();
    // Half the angle spans centre to top edge: 60 degrees at 0.3 gives about 0.173.
    float half_height = near_plane * std::tan(glm::radians(field_of_view) * 0.5f);
    float half_width = half_height * aspect_of(screen);
    // -1..1 across the screen.
    float sx = screen.x > 0.0f ? pixel.x / screen.x * 2.0f - 1.0f : 0.0f;
    float sy = screen.y > 0.0f ? pixel.y / screen.y * 2.0f - 1.0f : 0.0f;
    // On a screen 800 wide, pixel 600 gives sx 0.5, halfway from the centre to the right edge.
    Vec3 on_near_plane_local{sx * half_width, sy * half_height, near_plane};
    Quat rotation = transform.rotation();
    Vec3 eye = transform.position();
    Vec3 point = eye + rotation * on_near_plane_local;
    return Ray{point, glm::normalize(point - eye)};
}

Vec3 Camera::world_to_screen_point(Vec3 world_point) const
{
    const Transform& transform = object().transform();
    Vec2 screen = world().screen_size();
    Vec3 local = glm::inverse(transform.rotation()) * (world_point - transform.position());
    float tan_half = std::tan(glm::radians(field_of_view) * 0.5f);
    // A point level with the eye has no projection, and dividing by its z would overflow.
    if (std::fabs(local.z) < 1e-6f)
        return {0.0f, 0.0f, local.z};
    // Behind the camera the negative z mirrors the pixel, so callers must check the sign of the
    // returned z.
    float sy = local.y / (local.z * tan_half);
    float sx = local.x / (local.z * tan_half * aspect_of(screen));
    return {(sx + 1.0f) * 0.5f * screen.x, (sy + 1.0f) * 0.5f * screen.y, local.z};
}

glm::mat4 Camera::view_matrix() const
{
    // World to camera space, where the camera looks along +z.
    const Transform& transform = object().transform();
    glm::mat4 camera_to_world = glm::translate(glm::mat4(1.0f), transform.position()) * glm::mat4_cast(transform.rotation());
    return glm::inverse(camera_to_world);
}

glm::mat4 Camera::projection_matrix() const
{
    return projection_matrix(aspect_of(world().screen_size()));
}

glm::mat4 Camera::projection_matrix(float aspect) const
{
    // Left-handed to suit +z forward, with depth mapped to -1..1.
    return glm::perspectiveLH_NO(glm::radians(field_of_view), aspect, near_plane, far_plane);
}

} // namespace pingxi
