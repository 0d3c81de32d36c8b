/*
 * Turns a track into a position that moves with the frame time. The constructor gives each point
 * an arrival time in seconds, and update() adds up elapsed time and interpolates between the two
 * points around it.
 */
#include "platform/gpx/gpx_replay.h"

#include "platform/location/map_projection.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <iterator>

namespace pingxi {

namespace {

// Equal neighbouring times are accepted; one missing time makes the whole track untimed.
bool timed_forwards(const GpxTrack& track)
{
    for (std::size_t i = 0; i < track.points.size(); ++i) {
        if (!track.points[i].time)
            return false;
        if (i > 0 && *track.points[i].time < *track.points[i - 1].time)
            return false;
    }
    return true;
}

} // namespace

// arrivals_ gets one entry for each point, starting at 0. update() searches it by halves, so the
// entries must never fall.
GpxReplay::GpxReplay(GpxTrack track, double speed) : track_(std::move(track))
{
    if (track_.points.empty())
        return;
    const bool timed = timed_forwards(track_);
    const MapProjection local(track_.points.front().position);
    double walked = 0.0;
    for (std::size_t i = 0; i < track_.points.size(); ++i) {
        if (timed) {
            arrivals_.push_back(*track_.points[i].time - *track_.points.front().time);
            continue;
        }
        if (i > 0)
            walked += glm::length(local.to_map(track_.points[i].position) - local.to_map(track_.points[i - 1].position));
        arrivals_.push_back(walked / speed);
    }
}

std::optional<GeoPosition> GpxReplay::update(float dt)
{
    if (track_.points.empty())
        return std::nullopt;
    elapsed_ += dt;
    // The first point due after now; the player is between it and the one before.
    const auto next = std::upper_bound(arrivals_.begin(), arrivals_.end(), elapsed_);
    if (next == arrivals_.end())
        return track_.points.back().position;
    const auto index = static_cast<std::size_t>(std::distance(arrivals_.begin(), next));
    // The first arrival is 0, so this is reached only if elapsed time is negative; it keeps index
    // - 1 in range.
    if (index == 0)
        return track_.points.front().position;
    const GeoPosition& from = track_.points[index - 1].position;
    const GeoPosition& to = track_.points[index].position;
    const double span = arrivals_[index] - arrivals_[index - 1];
    // With arrivals 0 and 10 and 5 seconds elapsed, index is 1 and t is 0.5.
    const double t = span > 0.0 ? (elapsed_ - arrivals_[index - 1]) / span : 1.0;
    return GeoPosition{from.latitude + (to.latitude - from.latitude) * t, from.longitude + (to.longitude - from.longitude) * t};
}

} // namespace pingxi
