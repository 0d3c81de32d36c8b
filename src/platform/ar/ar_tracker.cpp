#include "platform/ar/ar_tracker.h"

#include "platform/world.h"

namespace pingxi {

namespace {

// Over a copy, skipping those unsubscribed meanwhile: a handler may
// unsubscribe itself or another while it is told.
template <class Subscribers, class... Args>
void tell(const Subscribers& subscribers, Args... args)
{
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

ArTracker* ArTracker::find(const World& world)
{
    ArTracker* found = nullptr;
    world.for_each_live_component([&](Component& component) {
        if (!found)
            found = dynamic_cast<ArTracker*>(&component);
    });
    return found;
}

} // namespace pingxi
