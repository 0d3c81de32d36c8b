#pragma once

#include "platform/component.h"
#include "platform/rotation.h"

namespace pingxi {

// A box in its object's space (centre and size, scaled, turned and moved
// with the object). Ray casts hit it; as a trigger it reports overlaps.
class Collider : public Copyable<Collider> {
public:
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    bool is_trigger = false;
};

} // namespace pingxi
