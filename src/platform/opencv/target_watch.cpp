/*
 * Counts for each target the pictures since it was last sighted, starting past the forgiven limit
 * so that nothing is in view before its first sighting.
 */
#include "platform/opencv/target_watch.h"

namespace pingxi {

TargetWatch::TargetWatch(std::size_t targets) : misses_(targets, forgiven_misses + 1), last_(targets) {}

void TargetWatch::saw(const std::vector<Sighting>& sightings)
{
    // The cap keeps a long absence from overflowing the count.
    for (int& misses : misses_)
        misses = std::min(misses + 1, forgiven_misses + 1);
    for (const Sighting& sighting : sightings) {
        misses_[sighting.target] = 0;
        last_[sighting.target] = sighting;
    }
}

} // namespace pingxi
