#pragma once

#include "platform/ar/ar_tracker.h"

namespace pingxi {

// What the desktop's trackers share: the focus is kept as it is set, and the
// device's own position, with no motion sensors to follow, is tracked as
// soon as it is started once initialised.
class DesktopTracker : public ArTracker {
public:
    FocusMode focus_mode() const override { return focus_; }
    void set_focus_mode(FocusMode mode) override { focus_ = mode; }
    void init_device_tracking() override { device_tracking_ready_ = true; }
    void start_device_tracking() override { device_tracking_running_ = device_tracking_ready_; }
    bool device_tracking_running() const override { return device_tracking_running_; }

protected:
    // Tells the subscribers that the tracker has started, at its first update.
    void announce_started_once()
    {
        if (started_)
            return;
        started_ = true;
        announce_started();
    }

private:
    bool started_ = false;
    FocusMode focus_ = FocusMode::fixed;
    bool device_tracking_ready_ = false;
    bool device_tracking_running_ = false;
};

} // namespace pingxi
