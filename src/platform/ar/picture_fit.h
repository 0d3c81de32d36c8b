#pragma once

#include "platform/rotation.h"

namespace pingxi {

// A camera's picture shown whole behind the AR view, as large as the screen
// allows and centred: a picture wider than the screen fills its width, with
// bands above and below, so that no part of what the tracker sees (and no
// content placed on it) is off screen.
//
// The vertical angle, in degrees, that the picture spans for a camera whose
// view spans `field_of_view` degrees over the screen's height. The tracker
// places what it sees by this angle, so that content stands on its print.
float picture_field_of_view(float field_of_view, Vec2 screen, float picture_aspect);

} // namespace pingxi
