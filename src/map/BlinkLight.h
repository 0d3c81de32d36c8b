#pragma once

#include "platform/component.h"

namespace pingxi {

// Makes its object's glow blink: one flip, then a wait, for as long as the
// object lives.
class BlinkLight : public Component {
public:
    float blinkDuration = 2.0f; // seconds between two flips

protected:
    void on_enable() override;

private:
    ScriptedSequence Blink();
};

} // namespace pingxi
