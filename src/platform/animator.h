#pragma once

#include "platform/component.h"
#include "platform/rotation.h"

namespace pingxi {

class SceneObject;
class Transform;

// Plays its object's authored animation while switched on: a gentle pulse of
// the scale around the scale it had when first switched on, which draws the
// eye to a button that has just appeared. It pulses `target` when one is
// given (a part of the object, say), else its own object.
class Animator : public Copyable<Animator> {
public:
    SceneObject* target = nullptr;
    float period = 1.2f;     // seconds a pulse takes
    float amplitude = 0.08f; // share of the scale it grows by

protected:
    void on_enable() override;
    void update() override;
    void on_disable() override;
    void remap_references(const ReferenceMap& map) override;

private:
    Transform& pulsed();
    Vec3 rest_scale_{1.0f};
    bool rest_known_ = false;
    float phase_ = 0.0f;
};

} // namespace pingxi
