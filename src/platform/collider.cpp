/*
 * Adds a raw pointer to the world's list on enabling and erases it on disabling.
 */
#include "platform/collider.h"

#include "platform/world.h"

namespace pingxi {

void Collider::on_enable()
{
    world().live_colliders_.push_back(this);
}

void Collider::on_disable()
{
    std::erase(world().live_colliders_, this);
}

} // namespace pingxi
