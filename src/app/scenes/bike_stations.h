#pragma once

#include "map/BikeFeed.h"

#include <string>

namespace pingxi {

class HttpClient;
class World;
struct MapView;
struct SceneContext;

// The bike-share service the stations' panels ask: the client, the base
// address and the feed it serves. Without a client the panels say the
// figures cannot be had.
struct BikeShare {
    HttpClient* http = nullptr;
    std::string address;
    BikeFeed::Kind feed = BikeFeed::Kind::rent_data;
};

// The bike-share stations on the map, at their places in Pingxi, each with
// its marker, its name over it and its panel.
void add_bike_stations(World& world, const SceneContext& context, const MapView& view);

} // namespace pingxi
