/*
 * Narrows the view's vertical angle to the part a wider picture covers.
 */
#include "platform/ar/picture_fit.h"

#include <cmath>

namespace pingxi {

float picture_field_of_view(float field_of_view, Vec2 screen, float picture_aspect)
{
    if (screen.x <= 0.0f || screen.y <= 0.0f || picture_aspect <= 0.0f)
        return field_of_view;
    const float screen_aspect = screen.x / screen.y;
    if (picture_aspect <= screen_aspect)
        return field_of_view;
    // A 90 degree view on a square screen with a picture twice as wide gives share 0.5 and about
    // 53 degrees.
    const float share = screen_aspect / picture_aspect;
    return glm::degrees(2.0f * std::atan(share * std::tan(glm::radians(field_of_view) * 0.5f)));
}

} // namespace pingxi
