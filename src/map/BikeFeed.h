#pragma once

#include "platform/location/geo_position.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pingxi {

// One station as a bike-share feed reports it.
struct BikeStation {
    // No name for an entry that cannot be read; it keeps its place in the list.
    std::optional<std::string> name;
    int bikes = 0;      // bikes that can be borrowed
    int free_docks = 0; // docks a bike can be returned to
    bool in_service = true;
    // When the service last heard from the station, in seconds since 1970.
    std::optional<std::int64_t> reported_at;
    // Where the feed puts it, when it says.
    std::optional<GeoPosition> where;
};

// The feeds the bike panel reads, each from paths below one base address
// (the table of feeds in BikeFeed.cpp: a feed is its row there and its Kind):
//   rent-data  "/OpenService/Bike/BikeRentData": an array of {"name",
//              "SumSpace", "ParkingSpaces"}, bikes = SumSpace - ParkingSpaces;
//   youbike2   "/youbike_immediate.json": the YouBike 2.0 open data array;
//   gbfs       "/station_information.json" and "/station_status.json".
// Counts are whole numbers from 0 to max_count, as JSON integers or as text
// holding one; anything else is not a count. Nothing here throws.
class BikeFeed {
public:
    enum class Kind { rent_data, youbike2, gbfs };

    static constexpr int max_count = 100000;

    static std::optional<Kind> kind_named(std::string_view name);
    // The names kind_named takes, as a sentence: "a, b or c".
    static std::string names();
    static std::vector<std::string> paths(Kind kind);
    // The stations in the bodies of the feed's paths, in the feed's order;
    // nothing when a body is not of the feed's shape.
    static std::optional<std::vector<BikeStation>> read(Kind kind, const std::vector<std::string>& bodies);
};

} // namespace pingxi
