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

// A target's next status, one change a frame, as every tracker reports it:
//   in view: detected, tracked, then extended tracked while the device's
//     position is tracked;
//   out of view: from extended tracked through limited to no pose; from
//     detected or tracked straight to no pose, as nothing carries the pose on.
TrackingStatus next_status(TrackingStatus status, bool in_view, bool device_tracking_running);

} // namespace pingxi
