/*
 * Scales degree differences from the origin to metres and back, with factors fixed at
 * construction.
 */
#include "platform/location/map_projection.h"

#include <cmath>
#include <numbers>

namespace pingxi {

// The east factor is computed from the north one, which must therefore stay declared first. A
// degree north is about 111,195 m; at latitude 60 a degree east is half that.
MapProjection::MapProjection(GeoPosition origin)
    : origin_(origin), metres_per_degree_north_(earth_radius * std::numbers::pi / 180.0),
      metres_per_degree_east_(metres_per_degree_north_ * std::cos(origin.latitude * std::numbers::pi / 180.0))
{
}

Vec3 MapProjection::to_map(GeoPosition position) const
{
    // Subtracting in double before narrowing keeps the small differences that float degrees would
    // lose.
    return {static_cast<float>((position.longitude - origin_.longitude) * metres_per_degree_east_), 0.0f,
        static_cast<float>((position.latitude - origin_.latitude) * metres_per_degree_north_)};
}

GeoPosition MapProjection::to_geo(Vec3 map_point) const
{
    return {origin_.latitude + map_point.z / metres_per_degree_north_, origin_.longitude + map_point.x / metres_per_degree_east_};
}

} // namespace pingxi
