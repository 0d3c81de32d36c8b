/*
 * Turns named targets and queued pauses into a tracker's reports, once per frame.
 */
#include "platform/ar/simulated_tracker.h"

#include "platform/ar/image_target.h"
#include "platform/world.h"

namespace pingxi {

bool SimulatedTracker::put_in_view(std::string_view target)
{
    // The name is kept even when no live target bears it, so one that goes live later is seen at
    // once.
    in_view_.emplace(target);
    for (const ImageTarget* known : live_targets())
        if (known->name() == target)
            return true;
    return false;
}

void SimulatedTracker::take_out_of_view(std::string_view target)
{
    if (auto found = in_view_.find(target); found != in_view_.end())
        in_view_.erase(found);
}

void SimulatedTracker::update()
{
    announce_started_once();
    std::vector<bool> pauses;
    // Emptied before telling, so a pause queued by a handler waits for the next frame.
    pauses.swap(pauses_);
    for (bool paused : pauses) {
        if (paused)
            set_focus_mode(FocusMode::fixed);
        announce_paused(paused);
    }
    report_targets([this](const ImageTarget& target) { return in_view(target.name()) || seen(target); });
}

} // namespace pingxi
