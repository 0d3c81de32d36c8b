#include "platform/rotation.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

namespace pingxi {

namespace {

float wrap_degrees(float degrees)
{
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    // fmod of a value just below 0 can round up to exactly 360.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

// Readings within this of a whole number of degrees are snapped to it, so
// that round trips through a quaternion give the angles people wrote.
float tidy(float degrees)
{
    float nearest = std::round(degrees);
    return std::fabs(degrees - nearest) < 1e-3f ? nearest : degrees;
}

} // namespace

Quat rotation_from_euler(Vec3 degrees)
{
    Vec3 r = glm::radians(degrees);
    Quat about_x = glm::angleAxis(r.x, world_right);
    Quat about_y = glm::angleAxis(r.y, world_up);
    Quat about_z = glm::angleAxis(r.z, world_forward);
    return glm::normalize(about_y * about_x * about_z);
}

Vec3 euler_from_rotation(Quat rotation)
{
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    Vec3 forward = m * world_forward;
    Vec3 right = m * world_right;
    Vec3 up = m * world_up;

    float x = std::asin(std::clamp(-forward.y, -1.0f, 1.0f));
    float y;
    float z;
    if (std::fabs(forward.y) < 0.99999f) {
        y = std::atan2(forward.x, forward.z);
        z = std::atan2(right.y, up.y);
    } else {
        // Looking straight up or down: z and y turn about the same axis, so
        // put all of the turn into y.
        z = 0.0f;
        y = std::atan2(-right.z, right.x);
    }
    Vec3 degrees = glm::degrees(Vec3{x, y, z});
    return {wrap_degrees(tidy(degrees.x)), wrap_degrees(tidy(degrees.y)), wrap_degrees(tidy(degrees.z))};
}

Quat look_rotation(Vec3 forward, Vec3 up)
{
    float length = glm::length(forward);
    if (length < 1e-6f)
        return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    Vec3 f = forward / length;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f)
        r = glm::cross(std::fabs(f.y) > 0.5f ? world_forward * -f.y : world_up, f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

} // namespace pingxi
