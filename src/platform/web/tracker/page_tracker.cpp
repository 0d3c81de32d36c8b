#include "platform/web/tracker/page_tracker.h"

#include "platform/opencv/target_placement.h"
#include "platform/world.h"

#include <emscripten.h>

namespace pingxi {

PageTracker::PageTracker(std::shared_ptr<const TargetMatcher> matcher)
    : matcher_(std::move(matcher)), tracker_(matcher_), watch_(matcher_->size())
{
    picture_.name = "camera picture";
}

void PageTracker::on_enable()
{
    open_now_ = this;
    camera_.open();
}

void PageTracker::on_disable()
{
    if (open_now_ == this)
        open_now_ = nullptr;
    // The camera's light goes out with the investigation; what it saw goes too.
    camera_.close();
    tracker_.forget();
    watch_.saw({});
    pictured_ = false;
    pictures_ = 0;
}

void PageTracker::update()
{
    if (camera_.read(picture_)) {
        const double began = emscripten_get_now();
        watch_.saw(tracker_.look(picture_));
        last_cost_ms_ = emscripten_get_now() - began;
        ++pictures_;
        pictured_ = true;
    } else if (pictured_ && !camera_.running()) {
        // A camera that stopped (taken by another program, unplugged) shows nothing any more.
        tracker_.forget();
        watch_.saw({});
        pictured_ = false;
    }
    SimulatedTracker::update();
    if (pictured_)
        place_seen_targets(live_targets(), *matcher_, watch_, picture_, object(), world().screen_size());
}

bool PageTracker::seen(const ImageTarget& target) const { return pictured_ && seen_now(target, *matcher_, watch_); }

} // namespace pingxi
