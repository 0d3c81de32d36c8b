#pragma once

#include "platform/ar/target_event_handler.h"
#include "platform/ar/tracking_status.h"
#include "platform/component.h"

#include <string>
#include <vector>

namespace pingxi {

// The tracker's handle of an image target: sits on the object that the
// target's AR content hangs under, named as the target is in the tracker's
// database.
class ImageTarget : public Component {
public:
    explicit ImageTarget(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    TrackingStatus status() const { return status_; }
    // False until the tracker has reported this target once.
    bool reported() const { return reported_; }

    // A handler is told of every change until it unsubscribes; subscribing
    // twice still tells it once.
    void subscribe(TargetEventHandler& handler);
    void unsubscribe(TargetEventHandler& handler);

    // The tracker's report of the target's new status.
    void report(TrackingStatus status);

private:
    std::string name_;
    TrackingStatus status_ = TrackingStatus::no_pose;
    bool reported_ = false;
    std::vector<TargetEventHandler*> handlers_;
};

} // namespace pingxi
