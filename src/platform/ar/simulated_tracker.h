#pragma once

#include "platform/ar/ar_tracker.h"
#include "platform/ar/tracking_status.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pingxi {

// A tracker without a camera: tests, keys and scripts put named targets in
// and out of view, and it reports what a camera tracker would, one status
// change per target per frame, in its update (next_status).
class SimulatedTracker : public ArTracker {
public:
    // False when the scene has no live target of that name (nothing to see).
    bool put_in_view(std::string_view target);
    void take_out_of_view(std::string_view target);
    bool in_view(std::string_view target) const { return in_view_.contains(target); }

    // The app going into the background (true) and coming back (false); told
    // to the subscribers at the next frame. A pause releases the camera, which
    // comes back with a fixed focus.
    void set_paused(bool paused) { pauses_.push_back(paused); }

    FocusMode focus_mode() const override { return focus_; }
    void set_focus_mode(FocusMode mode) override { focus_ = mode; }
    void init_device_tracking() override { device_tracking_ready_ = true; }
    void start_device_tracking() override { device_tracking_running_ = device_tracking_ready_; }
    bool device_tracking_running() const override { return device_tracking_running_; }

protected:
    void update() override;

private:
    bool started_ = false;
    std::set<std::string, std::less<>> in_view_;
    std::vector<bool> pauses_;
    FocusMode focus_ = FocusMode::fixed;
    bool device_tracking_ready_ = false;
    bool device_tracking_running_ = false;
};

} // namespace pingxi
