#include "platform/ar/simulated_tracker.h"

#include "platform/ar/image_target.h"
#include "platform/world.h"

namespace pingxi {

namespace {

std::vector<ImageTarget*> live_targets(const World& world)
{
    std::vector<ImageTarget*> targets;
    world.for_each_live_component([&](Component& component) {
        if (auto* target = dynamic_cast<ImageTarget*>(&component))
            targets.push_back(target);
    });
    return targets;
}

} // namespace

bool SimulatedTracker::put_in_view(std::string_view target)
{
    in_view_.emplace(target);
    for (const ImageTarget* known : live_targets(world()))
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
    if (!started_) {
        started_ = true;
        announce_started();
    }
    std::vector<bool> pauses;
    pauses.swap(pauses_);
    for (bool paused : pauses) {
        if (paused)
            focus_ = FocusMode::fixed;
        announce_paused(paused);
    }
    for (ImageTarget* target : live_targets(world())) {
        if (!target->reported()) {
            target->report(TrackingStatus::no_pose);
            continue;
        }
        TrackingStatus next = next_status(target->status(), in_view(target->name()));
        if (next != target->status())
            target->report(next);
    }
}

TrackingStatus SimulatedTracker::next_status(TrackingStatus status, bool seen) const
{
    using enum TrackingStatus;
    if (seen) {
        switch (status) {
        case no_pose:
        case limited:
            return detected;
        case detected:
            return tracked;
        case tracked:
            return device_tracking_running_ ? extended_tracked : tracked;
        case extended_tracked:
            return extended_tracked;
        }
    }
    switch (status) {
    case extended_tracked:
        return limited;
    case limited:
    case detected:
    case tracked:
        return no_pose;
    case no_pose:
        break;
    }
    return no_pose;
}

} // namespace pingxi
