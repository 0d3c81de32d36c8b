#pragma once

#include "platform/ar/ar_tracker.h"
#include "platform/component.h"

namespace pingxi {

// On the AR camera: continuous auto-focus and tracking of the device's own
// position once the tracker has started, and the focus again after a pause,
// since the camera comes back from one with its focus reset.
class CamereAutoFocus : public Component {
public:
    void OnTrackerStarted();
    void OnPaused(bool paused);

protected:
    void start() override;
    void on_destroy() override;

private:
    ArTracker* tracker_ = nullptr;
    ArTracker::Subscription started_ = 0;
    ArTracker::Subscription paused_ = 0;
};

} // namespace pingxi
