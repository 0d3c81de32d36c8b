#pragma once

#include "platform/rotation.h"

#include <glm/mat4x4.hpp>

namespace pingxi {

// Position, rotation and scale of a scene object, relative to its parent's.
// The world values are worked out through the parent chain on each call.
class Transform {
public:
    Vec3 local_position{0.0f};
    Quat local_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 local_scale{1.0f};

    const Transform* parent() const { return parent_; }

    Vec3 position() const;
    void set_position(Vec3 world_position);
    Quat rotation() const;
    void set_rotation(Quat world_rotation);

    Vec3 euler_angles() const { return euler_from_rotation(rotation()); }
    void set_euler_angles(Vec3 degrees) { set_rotation(rotation_from_euler(degrees)); }
    Vec3 local_euler_angles() const { return euler_from_rotation(local_rotation); }
    void set_local_euler_angles(Vec3 degrees) { local_rotation = rotation_from_euler(degrees); }

    // The scale in world space, ignoring any skew that rotation under a
    // non-uniform parent scale would give.
    Vec3 lossy_scale() const;

    Vec3 forward() const { return rotation() * world_forward; }
    Vec3 up() const { return rotation() * world_up; }
    Vec3 right() const { return rotation() * world_right; }

    // Turns the forward axis towards a world point, keeping up near world up.
    void look_at(Vec3 world_target);

    glm::mat4 local_to_world() const;
    glm::mat4 world_to_local() const;
    Vec3 transform_point(Vec3 local_point) const;
    Vec3 inverse_transform_point(Vec3 world_point) const;

private:
    friend class SceneObject;
    const Transform* parent_ = nullptr;
};

} // namespace pingxi
