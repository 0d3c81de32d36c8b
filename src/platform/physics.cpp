#include "platform/physics.h"

#include "platform/collider.h"
#include "platform/scene_object.h"
#include "platform/world.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pingxi {

namespace {

// The slab test in the box's own space, where the box is axis-aligned.
std::optional<float> hit_distance(const Collider& collider, const Ray& ray)
{
    const glm::mat4 to_world = collider.object().transform().local_to_world();
    // A ray that passes well clear of a ball round the box misses it: most
    // boxes are told so without inverting their matrix. The ball holds every
    // corner, whatever the rotation and scale; the margin covers rounding.
    const Vec3 half = collider.size * 0.5f;
    const Vec3 centre = Vec3(to_world * glm::vec4(collider.center, 1.0f));
    const float radius = glm::length(Vec3(to_world[0])) * std::fabs(half.x) + glm::length(Vec3(to_world[1])) * std::fabs(half.y)
        + glm::length(Vec3(to_world[2])) * std::fabs(half.z);
    const float along = glm::dot(ray.direction, ray.direction);
    if (along > 0.0f && std::isfinite(radius)) {
        const float t = std::max(0.0f, glm::dot(centre - ray.origin, ray.direction) / along);
        const float clear = glm::length(centre - (ray.origin + ray.direction * t));
        if (clear > radius * 1.01f + 1e-3f)
            return std::nullopt;
    }
    glm::mat4 to_local = glm::inverse(to_world);
    Vec3 origin = Vec3(to_local * glm::vec4(ray.origin, 1.0f));
    Vec3 direction = Vec3(to_local * glm::vec4(ray.direction, 0.0f));
    Vec3 low = collider.center - half;
    Vec3 high = collider.center + half;
    float enter = 0.0f;
    float leave = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(direction[axis]) < 1e-12f) {
            if (origin[axis] < low[axis] || origin[axis] > high[axis])
                return std::nullopt;
            continue;
        }
        float t1 = (low[axis] - origin[axis]) / direction[axis];
        float t2 = (high[axis] - origin[axis]) / direction[axis];
        enter = std::max(enter, std::min(t1, t2));
        leave = std::min(leave, std::max(t1, t2));
        if (enter > leave)
            return std::nullopt;
    }
    // The local parameter is the world one: the direction was mapped as a vector.
    return enter;
}

struct WorldBox {
    Vec3 low;
    Vec3 high;
};

WorldBox world_box(const Collider& collider)
{
    const Transform& transform = collider.object().transform();
    glm::mat4 to_world = transform.local_to_world();
    Vec3 half = collider.size * 0.5f;
    // Inside out at first, so that the first corner replaces both bounds.
    WorldBox box{Vec3(std::numeric_limits<float>::infinity()), Vec3(-std::numeric_limits<float>::infinity())};
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of the number picks one axis's sign: corner 5, binary 101, is +x, -y, +z.
        Vec3 offset{corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y, corner & 4 ? half.z : -half.z};
        Vec3 point = Vec3(to_world * glm::vec4(collider.center + offset, 1.0f));
        box.low = glm::min(box.low, point);
        box.high = glm::max(box.high, point);
    }
    return box;
}

void call_trigger_stay(SceneObject& object, Collider& other)
{
    // Count and liveness are read afresh at each turn, so what one handler changes already holds
    // for the components after it.
    for (std::size_t i = 0; i < object.component_count(); ++i) {
        Component& component = object.component(i);
        if (component.is_live())
            component.on_trigger_stay(other);
    }
}

} // namespace

bool Physics::boxes_overlap(const Collider& a, const Collider& b)
{
    WorldBox first = world_box(a);
    WorldBox second = world_box(b);
    // One axis with a gap is enough to part the boxes. The comparisons are strict, so boxes that
    // just touch overlap.
    for (int axis = 0; axis < 3; ++axis)
        if (first.high[axis] < second.low[axis] || second.high[axis] < first.low[axis])
            return false;
    return true;
}

std::optional<RayHit> Physics::raycast(const World& world, const Ray& ray)
{
    std::optional<RayHit> nearest;
    for (Collider* collider : world.live_colliders()) {
        if (auto distance = hit_distance(*collider, ray); distance && (!nearest || *distance < nearest->distance))
            nearest = RayHit{collider, ray.origin + ray.direction * *distance, *distance};
    }
    return nearest;
}

void Physics::step_triggers(World& world)
{
    // A copy: a trigger-stay handler may switch colliders on or off. Kept
    // between steps so that a steady frame does not allocate.
    thread_local std::vector<Collider*> colliders;
    colliders.assign(world.live_colliders().begin(), world.live_colliders().end());
    for (Collider* trigger : colliders) {
        if (!trigger->is_trigger)
            continue;
        for (Collider* other : colliders) {
            // The box test comes last because it transforms sixteen corners; the pointer checks
            // before it are cheap.
            if (other == trigger || &other->object() == &trigger->object() || !boxes_overlap(*trigger, *other))
                continue;
            call_trigger_stay(trigger->object(), *other);
            call_trigger_stay(other->object(), *trigger);
        }
    }
}

} // namespace pingxi
