#pragma once

#include "platform/component.h"
#include "platform/rotation.h"

namespace pingxi {

// Fits a canvas laid out for the reference resolution to the screen: a match
// weight of 0 scales by the width, 1 by the height, values between blend the
// two (in the logarithm, so that 0.5 keeps the area's proportion).
class CanvasScaler : public Copyable<CanvasScaler> {
public:
    Vec2 reference_resolution{1080.0f, 1920.0f};
    float match_width_or_height = 0.0f;

    // Canvas units to screen pixels for a screen of this size.
    float scale_factor(Vec2 screen_size) const;
};

} // namespace pingxi
