#pragma once

#include "platform/rotation.h"

#include <optional>
#include <string>

namespace pingxi {

class World;

// Where a player taps to reach the shown object of that name, in screen
// pixels from the bottom-left: a widget's middle, or where the first live
// camera shows a scene object (its collider's centre when it has one).
// None when no such object is shown, or it lies off the screen.
std::optional<Vec2> screen_point_of(const World& world, const std::string& name);

} // namespace pingxi
