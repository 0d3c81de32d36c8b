#pragma once

#include "platform/location/location_source.h"
#include "platform/location/map_projection.h"

namespace pingxi {

// Walking the map from the keyboard: a direction held (x east, y north)
// moves the player at walking speed, or faster while the run key is held.
class KeyboardWalk : public LocationSource {
public:
    static constexpr float walking_speed = 1.4f; // metres a second
    static constexpr float running_speed = 12.0f;

    explicit KeyboardWalk(GeoPosition start = MapProjection::pingxi_origin, MapProjection projection = MapProjection{});

    // What is held now; it stays until the next call.
    void steer(Vec2 direction, bool running);
    std::optional<GeoPosition> update(float dt) override;

private:
    MapProjection projection_;
    Vec3 place_;
    Vec2 direction_{0.0f};
    bool running_ = false;
};

} // namespace pingxi
