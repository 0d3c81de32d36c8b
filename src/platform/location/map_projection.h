#pragma once

#include "platform/location/geo_position.h"
#include "platform/rotation.h"

namespace pingxi {

// Latitude and longitude to map units and back: one unit a metre, x east, z
// north, y up, around a fixed origin near Pingxi station. A flat projection
// of the sphere, which over the few kilometres of the map is off by far less
// than a step.
class MapProjection {
public:
    static constexpr GeoPosition pingxi_origin{25.0253, 121.7383};
    static constexpr double earth_radius = 6371008.8; // metres, the mean radius

    explicit MapProjection(GeoPosition origin = pingxi_origin);

    // On the ground: y is 0.
    Vec3 to_map(GeoPosition position) const;
    GeoPosition to_geo(Vec3 map_point) const;

    GeoPosition origin() const { return origin_; }

private:
    GeoPosition origin_;
    double metres_per_degree_north_;
    double metres_per_degree_east_;
};

} // namespace pingxi
