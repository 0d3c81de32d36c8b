/*
 * Sets the camera's focus mode and starts device tracking from the tracker's started event, and
 * sets the focus again on each resume. Without a tracker it logs a warning and does nothing more.
 */
#include "ar/CamereAutoFocus.h"

#include "platform/log.h"
#include "platform/world.h"

namespace pingxi {

void CamereAutoFocus::start()
{
    tracker_ = ArTracker::find(world());
    if (!tracker_) {
        world().log().warning("CamereAutoFocus: no AR tracker in the scene; the focus stays as it is");
        return;
    }
    // Both callbacks capture `this`, so the ids are kept for `on_destroy` to unsubscribe them.
    started_ = tracker_->subscribe_started([this] { OnTrackerStarted(); });
    paused_ = tracker_->subscribe_paused([this](bool paused) { OnPaused(paused); });
}

void CamereAutoFocus::on_destroy()
{
    // The tracker may outlive this camera's object.
    if (!tracker_)
        return;
    tracker_->unsubscribe(started_);
    tracker_->unsubscribe(paused_);
}

void CamereAutoFocus::OnTrackerStarted()
{
    tracker_->set_focus_mode(FocusMode::continuous_auto);
    tracker_->init_device_tracking();
    tracker_->start_device_tracking();
}

void CamereAutoFocus::OnPaused(bool paused)
{
    if (!paused)
        tracker_->set_focus_mode(FocusMode::continuous_auto);
}

} // namespace pingxi
