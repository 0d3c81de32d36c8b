#pragma once

#include "app/scenes/ui_builder.h"

#include <string>

namespace pingxi {

class Button;
class SimulatedTracker;

// The desktop's stand-in for pointing the camera: a button that puts the
// simulated tracker's target in view ("對準" + what the player sees) and
// takes it out again ("移開" + the same).
Button& aim_button(World& world, SceneObject& parent, const Place& place, SimulatedTracker& tracker, const std::string& target,
    const std::string& caption);

} // namespace pingxi
