#pragma once

#include "platform/ar/desktop_tracker.h"
#include "platform/ar/tracking_status.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pingxi {

// A tracker without a camera: tests, keys and scripts put named targets in
// and out of view, and it reports what a camera tracker would, one status
// change per target per frame, in its update (next_status).
class SimulatedTracker : public DesktopTracker {
public:
    // False when the scene has no live target of that name (nothing to see).
    bool put_in_view(std::string_view target);
    void take_out_of_view(std::string_view target);
    bool in_view(std::string_view target) const { return in_view_.contains(target); }

    // The app going into the background (true) and coming back (false); told
    // to the subscribers at the next frame. A pause releases the camera, which
    // comes back with a fixed focus.
    void set_paused(bool paused) { pauses_.push_back(paused); }

protected:
    void update() override;
    // Whether a camera beside the buttons sees the target: in view when
    // either puts it there.
    virtual bool seen(const ImageTarget&) const { return false; }

private:
    std::set<std::string, std::less<>> in_view_;
    std::vector<bool> pauses_;
};

} // namespace pingxi
