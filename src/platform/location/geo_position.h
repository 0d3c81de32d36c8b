#pragma once

namespace pingxi {

// A place on the earth in degrees (WGS 84), north and east positive.
struct GeoPosition {
    double latitude = 0.0;
    double longitude = 0.0;
};

} // namespace pingxi
