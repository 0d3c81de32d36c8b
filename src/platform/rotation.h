#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace pingxi {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

// Space is left-handed: +x right, +y up, +z forward.
inline constexpr Vec3 world_up{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 world_forward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 world_right{1.0f, 0.0f, 0.0f};

// Euler angles in degrees, applied about z first, then x, then y.
Quat rotation_from_euler(Vec3 degrees);

// The angles of a rotation, each in [0, 360), x taken from [-90, 90].
Vec3 euler_from_rotation(Quat rotation);

// The rotation whose forward axis points along `forward` and whose up axis
// is as close to `up` as that allows.
Quat look_rotation(Vec3 forward, Vec3 up = world_up);

} // namespace pingxi
