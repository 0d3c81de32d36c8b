#pragma once

#include "platform/location/geo_position.h"

#include <optional>

namespace pingxi {

// Where the player is: the keyboard walk, a replayed track or a GPS
// receiver. The front end asks once a frame and puts the player's marker there.
class LocationSource {
public:
    virtual ~LocationSource() = default;
    // The position after `dt` more seconds; none while it is not known yet.
    virtual std::optional<GeoPosition> update(float dt) = 0;
};

} // namespace pingxi
