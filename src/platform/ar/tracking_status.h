#pragma once

namespace pingxi {

// How well the tracker knows an image target's pose, as it reports it.
enum class TrackingStatus {
    no_pose = 0,
    limited = 1,
    detected = 2,
    tracked = 3,
    // Out of direct view, the pose carried on by the device's own tracking.
    extended_tracked = 4,
};

} // namespace pingxi
