/*
 * Moves a target's status by one transition per call, from the current status and two flags alone,
 * keeping no state of its own.
 */
#include "platform/ar/tracking_status.h"

namespace pingxi {

TrackingStatus next_status(TrackingStatus status, bool in_view, bool device_tracking_running)
{
    using enum TrackingStatus;
    if (in_view) {
        switch (status) {
        case no_pose:
        case limited:
            return detected;
        case detected:
            return tracked;
        case tracked:
            // Device tracking matters only here: an extended target in view stays extended even
            // after it stops.
            return device_tracking_running ? extended_tracked : tracked;
        case extended_tracked:
            return extended_tracked;
        }
    }
    switch (status) {
    case extended_tracked:
        return limited;
    case limited:
    case detected:
    case tracked:
        return no_pose;
    case no_pose:
        break;
    }
    return no_pose;
}

} // namespace pingxi
