#pragma once

#include "platform/gpx/gpx_track.h"
#include "platform/location/location_source.h"

#include <vector>

namespace pingxi {

// Plays a recorded track back: by the track's own times when every point has
// one and they never go back, else at walking speed along it. The player then
// stays at the last point.
class GpxReplay : public LocationSource {
public:
    static constexpr double walking_speed = 1.4; // metres a second

    // `speed` in metres a second, for a track without its own times.
    explicit GpxReplay(GpxTrack track, double speed = walking_speed);
    std::optional<GeoPosition> update(float dt) override;
    // Whether the player has come to the last point.
    bool finished() const { return arrivals_.empty() || elapsed_ >= arrivals_.back(); }

private:
    GpxTrack track_;
    std::vector<double> arrivals_; // seconds from the start at each point
    double elapsed_ = 0.0;
};

} // namespace pingxi
