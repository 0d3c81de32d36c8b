#pragma once

#include "platform/component.h"
#include "platform/rotation.h"

namespace pingxi {

// Plays its object's authored animation while switched on: a gentle pulse of
// the scale around the scale it had when first switched on, which draws the
// eye to a button that has just appeared.
class Animator : public Copyable<Animator> {
public:
    float period = 1.2f;     // seconds a pulse takes
    float amplitude = 0.08f; // share of the scale it grows by

protected:
    void on_enable() override;
    void update() override;
    void on_disable() override;

private:
    Vec3 rest_scale_{1.0f};
    bool rest_known_ = false;
    float phase_ = 0.0f;
};

} // namespace pingxi
