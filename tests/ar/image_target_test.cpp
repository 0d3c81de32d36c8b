/*
 * Checks how an ImageTarget passes status reports to its subscribers. Journal is a recording
 * subscriber: several can share one list of lines, so the tests see the order of calls as well as
 * their content. A Journal can also unsubscribe another handler in the middle of a report.
 */
#include "platform/ar/image_target.h"

#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pingxi {
namespace {

using enum TrackingStatus;

struct Journal : TargetEventHandler {
    std::vector<std::string>* lines;
    std::string label;
    ImageTarget* target = nullptr;
    TargetEventHandler* drops = nullptr; // unsubscribes this one when told

    Journal(std::vector<std::string>& into, std::string name) : lines(&into), label(std::move(name)) {}

    void on_tracking_status_changed(TrackingStatus previous, TrackingStatus status) override
    {
        lines->push_back(label + " " + std::to_string(int(previous)) + ">" + std::to_string(int(status)));
        // Runs inside the target's own loop over its handlers. Whoever sets drops must set target
        // too, as it is used here without a check.
        if (drops)
            target->unsubscribe(*drops);
    }
};

TEST(ImageTarget, TellsEachSubscriberOnceWithThePreviousAndNewStatus)
{
    testing::SceneHarness h;
    auto& target = h.world().create("Sign").add_component<ImageTarget>("sign");
    std::vector<std::string> lines;
    Journal a(lines, "a");
    Journal b(lines, "b");
    target.subscribe(a);
    // Subscribing the same handler twice must count once: each report below yields a single "a"
    // line.
    target.subscribe(a);
    target.subscribe(b);
    EXPECT_FALSE(target.reported());
    target.report(detected);
    target.report(tracked);
    target.unsubscribe(b);
    target.report(no_pose);
    EXPECT_TRUE(target.reported());
    EXPECT_EQ(target.status(), no_pose);
    EXPECT_EQ(lines, (std::vector<std::string>{"a 0>2", "b 0>2", "a 2>3", "b 2>3", "a 3>0"}));
}

TEST(ImageTarget, AHandlerUnsubscribedDuringAReportIsNotToldAnyMore)
{
    testing::SceneHarness h;
    auto& target = h.world().create("Sign").add_component<ImageTarget>("sign");
    std::vector<std::string> lines;
    Journal first(lines, "first");
    Journal second(lines, "second");
    first.target = &target;
    first.drops = &second;
    target.subscribe(first);
    // Subscribed after the first, so its turn is still to come when the first handler drops it.
    target.subscribe(second);
    target.report(detected);
    EXPECT_EQ(lines, std::vector<std::string>{"first 0>2"});
}

} // namespace
} // namespace pingxi
