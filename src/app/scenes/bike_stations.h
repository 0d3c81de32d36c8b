#pragma once

namespace pingxi {

class World;
struct MapView;
struct SceneContext;

// The bike-share stations on the map, at their places in Pingxi, each with
// its marker, its name over it and its panel.
void add_bike_stations(World& world, const SceneContext& context, const MapView& view);

} // namespace pingxi
