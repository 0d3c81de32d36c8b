#pragma once

#include "platform/ar/tracking_status.h"

namespace pingxi {

// Receives an image target's status changes.
class TargetEventHandler {
public:
    virtual void on_tracking_status_changed(TrackingStatus previous, TrackingStatus status) = 0;

protected:
    ~TargetEventHandler() = default;
};

} // namespace pingxi
