/*
 * Keeps the subscriber lists and steps the image targets for the concrete trackers. A derived
 * tracker calls the announcing methods and passes report_targets() its own test of what is in
 * view; each target's stored status is the starting point of its next step.
 */
#include "platform/ar/ar_tracker.h"

#include "platform/ar/image_target.h"
#include "platform/world.h"

namespace pingxi {

namespace {

// Over a copy, skipping those unsubscribed meanwhile: a handler may
// unsubscribe itself or another while it is told.
template <class Subscribers, class... Args>
void tell(const Subscribers& subscribers, Args... args)
{
    // A handler subscribed during the round is not in the copy and waits for the next
    // announcement.
    auto copy = subscribers;
    for (const auto& [subscription, handler] : copy) {
        bool still_there = false;
        for (const auto& entry : subscribers)
            still_there = still_there || entry.first == subscription;
        if (still_there)
            handler(args...);
    }
}

} // namespace

ArTracker::Subscription ArTracker::subscribe_started(std::function<void()> handler)
{
    // Both lists draw on one counter, so an id is unique across them and unsubscribe() can search
    // both without knowing the kind.
    started_.emplace_back(next_subscription_, std::move(handler));
    return next_subscription_++;
}

ArTracker::Subscription ArTracker::subscribe_paused(std::function<void(bool)> handler)
{
    paused_.emplace_back(next_subscription_, std::move(handler));
    return next_subscription_++;
}

void ArTracker::unsubscribe(Subscription subscription)
{
    std::erase_if(started_, [&](const auto& entry) { return entry.first == subscription; });
    std::erase_if(paused_, [&](const auto& entry) { return entry.first == subscription; });
}

void ArTracker::announce_started() { tell(started_); }

void ArTracker::announce_paused(bool paused) { tell(paused_, paused); }

std::vector<ImageTarget*> ArTracker::live_targets() const
{
    std::vector<ImageTarget*> targets;
    world().for_each_live_component([&](Component& component) {
        if (auto* target = component_cast<ImageTarget>(component))
            targets.push_back(target);
    });
    return targets;
}

void ArTracker::report_targets(const std::function<bool(const ImageTarget&)>& in_view)
{
    for (ImageTarget* target : live_targets()) {
        // The first report skips the comparison below: a new target already holds no pose, so it
        // would otherwise never be told.
        if (!target->reported()) {
            target->report(TrackingStatus::no_pose);
            continue;
        }
        // A target in view therefore climbs one status per call, and an unchanged status is not
        // reported again.
        const TrackingStatus next = next_status(target->status(), in_view(*target), device_tracking_running());
        if (next != target->status())
            target->report(next);
    }
}

ArTracker* ArTracker::find(const World& world)
{
    ArTracker* found = nullptr;
    world.for_each_live_component([&](Component& component) {
        // The walk goes on after a match, so this check keeps the first one.
        if (!found)
            found = component_cast<ArTracker>(component);
    });
    return found;
}

} // namespace pingxi
