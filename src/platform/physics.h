#pragma once

#include "platform/ray.h"

#include <optional>

namespace pingxi {

class Collider;
class World;

// Queries against the live colliders of the scene.
class Physics {
public:
    // The nearest hit along the ray, with no distance limit. Triggers count.
    static std::optional<RayHit> raycast(const World& world, const Ray& ray);
    // One physics step's trigger contacts: for each trigger collider and each
    // other collider whose world box overlaps it, on_trigger_stay on the
    // components of both objects.
    static void step_triggers(World& world);
    // The collider's box in world space, bounded by its corners.
    static bool boxes_overlap(const Collider& a, const Collider& b);
};

} // namespace pingxi
