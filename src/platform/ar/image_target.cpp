/*
 * Stores a target's latest status and passes each report to its handlers in the order they
 * subscribed.
 */
#include "platform/ar/image_target.h"

#include <algorithm>

namespace pingxi {

void ImageTarget::subscribe(TargetEventHandler& handler)
{
    if (std::find(handlers_.begin(), handlers_.end(), &handler) == handlers_.end())
        handlers_.push_back(&handler);
}

void ImageTarget::unsubscribe(TargetEventHandler& handler) { std::erase(handlers_, &handler); }

void ImageTarget::report(TrackingStatus status)
{
    // The new status is stored before the handlers run, so one that asks status() already gets it;
    // the old one reaches them as an argument.
    TrackingStatus previous = status_;
    status_ = status;
    reported_ = true;
    // Over a copy: a handler may unsubscribe while it is told.
    std::vector<TargetEventHandler*> handlers = handlers_;
    for (TargetEventHandler* handler : handlers)
        if (std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end())
            handler->on_tracking_status_changed(previous, status);
}

} // namespace pingxi
