/*
 * Carries a ray and the hit it finds, whose distance runs from the origin along the unit
 * direction.
 */
#pragma once

#include "platform/rotation.h"

namespace pingxi {

class Collider;

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f}; // unit length
};

struct RayHit {
    Collider* collider = nullptr;
    Vec3 point{0.0f};
    float distance = 0.0f;
};

} // namespace pingxi
