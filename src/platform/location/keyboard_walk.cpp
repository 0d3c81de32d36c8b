#include "platform/location/keyboard_walk.h"

#include <glm/geometric.hpp>

namespace pingxi {

KeyboardWalk::KeyboardWalk(GeoPosition start, MapProjection projection)
    : projection_(projection), place_(projection_.to_map(start))
{
}

void KeyboardWalk::steer(Vec2 direction, bool running)
{
    // Two keys at once go diagonally at the same speed, not faster.
    direction_ = glm::length(direction) > 0.0f ? glm::normalize(direction) : Vec2(0.0f);
    running_ = running;
}

std::optional<GeoPosition> KeyboardWalk::update(float dt)
{
    const float speed = running_ ? running_speed : walking_speed;
    place_ += Vec3{direction_.x, 0.0f, direction_.y} * speed * dt;
    return projection_.to_geo(place_);
}

} // namespace pingxi
