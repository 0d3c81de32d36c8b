#pragma once

#include "map/BikeFeed.h"

#include <string>

namespace pingxi {

class HttpClient;

// The bike-share service the stations' panels ask: the client, the base
// address and the feed it serves. Without a client the panels say the
// figures cannot be had.
struct BikeShare {
    HttpClient* http = nullptr;
    std::string address;
    BikeFeed::Kind feed = BikeFeed::Kind::rent_data;
};

} // namespace pingxi
