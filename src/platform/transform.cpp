#include "platform/transform.h"

#include <glm/gtc/matrix_transform.hpp>

namespace pingxi {

glm::mat4 Transform::local_to_world() const
{
    // Translation times rotation times scale, written out: the rotation's
    // columns scaled, the position beside them. The products with the unit
    // matrices' ones and zeros were exact, so this is the same matrix, but
    // for the sign of a zero.
    glm::mat4 local = glm::mat4_cast(local_rotation);
    local[0] *= local_scale.x;
    local[1] *= local_scale.y;
    local[2] *= local_scale.z;
    local[3] = glm::vec4(local_position, 1.0f);
    return parent_ ? parent_->local_to_world() * local : local;
}

// Needs a non-zero scale on each axis up the chain, as a flattened axis has no inverse.
glm::mat4 Transform::world_to_local() const { return glm::inverse(local_to_world()); }

Vec3 Transform::transform_point(Vec3 local_point) const
{
    return Vec3(local_to_world() * glm::vec4(local_point, 1.0f));
}

Vec3 Transform::inverse_transform_point(Vec3 world_point) const
{
    return Vec3(world_to_local() * glm::vec4(world_point, 1.0f));
}

Vec3 Transform::position() const
{
    return parent_ ? parent_->transform_point(local_position) : local_position;
}

void Transform::set_position(Vec3 world_position)
{
    local_position = parent_ ? parent_->inverse_transform_point(world_position) : world_position;
}

Quat Transform::rotation() const
{
    return parent_ ? parent_->rotation() * local_rotation : local_rotation;
}

void Transform::set_rotation(Quat world_rotation)
{
    // Normalizing keeps rounding errors from building up over repeated sets.
    local_rotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world_rotation) : world_rotation;
}

Vec3 Transform::lossy_scale() const { return parent_ ? parent_->lossy_scale() * local_scale : local_scale; }

void Transform::look_at(Vec3 world_target) { set_rotation(look_rotation(world_target - position())); }

} // namespace pingxi
