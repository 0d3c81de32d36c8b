#pragma once

#include <cmath>

namespace pingxi {

// A place on the earth in degrees (WGS 84), north and east positive.
struct GeoPosition {
    double latitude = 0.0;
    double longitude = 0.0;
};

// Metres along the ground between two places, on a sphere of the earth's
// mean radius: close enough within a town.
inline double metres_between(GeoPosition a, GeoPosition b)
{
    constexpr double radius = 6371000.0;
    constexpr double radians = 3.14159265358979323846 / 180.0;
    const double north = (b.latitude - a.latitude) * radians;
    const double east = (b.longitude - a.longitude) * radians * std::cos((a.latitude + b.latitude) * 0.5 * radians);
    return radius * std::hypot(north, east);
}

} // namespace pingxi
