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

protected:
    // A live collider is listed by its world, so that ray casts and trigger
    // steps look at colliders only, not at every component of the scene.
    void on_enable() override;
    void on_disable() override;
};

} // namespace pingxi
