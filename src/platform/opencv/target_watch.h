#pragma once

#include "platform/opencv/target_matcher.h"

#include <vector>

namespace pingxi {

// What the camera has seen of each target lately. A target missed in a
// picture or two (a blur, a glare) still counts as in view, where it was
// last seen, so that its content does not blink.
class TargetWatch {
public:
    // Pictures a target may be missed in and still count as in view.
    static constexpr int forgiven_misses = 2;

    explicit TargetWatch(std::size_t targets);

    // What the matcher found in the newest picture.
    void saw(const std::vector<Sighting>& sightings);
    bool in_view(std::size_t target) const { return misses_[target] <= forgiven_misses; }
    // Where the target was last seen; meaningful while it is in view.
    const Sighting& last_seen(std::size_t target) const { return last_[target]; }

private:
    std::vector<int> misses_;
    std::vector<Sighting> last_;
};

} // namespace pingxi
