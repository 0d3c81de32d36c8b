/*
 * Swells and shrinks a scale in a cosine wave, always computed from the stored rest scale so that
 * rounding never builds up.
 */
#include "platform/animator.h"

#include "platform/reference_map.h"
#include "platform/scene_object.h"
#include "platform/world.h"

#include <cmath>
#include <numbers>

namespace pingxi {

Transform& Animator::pulsed() { return (target ? *target : object()).transform(); }

void Animator::remap_references(const ReferenceMap& map) { map.remap(target); }

void Animator::on_enable()
{
    if (!rest_known_) {
        rest_scale_ = pulsed().local_scale;
        rest_known_ = true;
    }
    phase_ = 0.0f;
}

void Animator::update()
{
    if (period <= 0.0f)
        return;
    phase_ = std::fmod(phase_ + world().delta_time() / period, 1.0f);
    // With amplitude 0.08 the factor is 1 at phase 0, 1.08 at phase 0.5 and back to 1 as the phase
    // wraps.
    float grow = 1.0f + amplitude * 0.5f * (1.0f - std::cos(2.0f * std::numbers::pi_v<float> * phase_));
    pulsed().local_scale = rest_scale_ * grow;
}

void Animator::on_disable() { pulsed().local_scale = rest_scale_; }

} // namespace pingxi
