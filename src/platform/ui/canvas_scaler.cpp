/*
 * Turns a screen size into the one scale a canvas is drawn at.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace pingxi {

float CanvasScaler::scale_factor(Vec2 screen_size) const
{
    if (reference_resolution.x <= 0.0f || reference_resolution.y <= 0.0f || screen_size.x <= 0.0f
        || screen_size.y <= 0.0f)
        return 1.0f;
    // Width doubled, height unchanged, weight 0.5: the logarithms 1 and 0 blend to 0.5, a scale of
    // about 1.41.
    const float weight = std::clamp(match_width_or_height, 0.0f, 1.0f);
    const float by_width = std::log2(screen_size.x / reference_resolution.x);
    const float by_height = std::log2(screen_size.y / reference_resolution.y);
    return std::exp2(by_width + (by_height - by_width) * weight);
}

} // namespace pingxi
