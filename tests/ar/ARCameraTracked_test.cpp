/*
 * Checks how the handler on an image target answers tracking reports: it switches the renderer,
 * touch box and canvas below the target, shows or hides a check object, and logs a found or lost
 * line. TargetScene builds the objects, Handled adds the handler, and the tests push statuses
 * through ImageTarget::report. A frame has to run first, because the handler starts in it and
 * receives an initial no_pose. The last two tests swap the reactions for overrides and leave out
 * the target handle.
 */
#include "ar/ARCameraTracked.h"

#include "ar/CamereAutoFocus.h"
#include "platform/ar/image_target.h"
#include "platform/ar/simulated_tracker.h"
#include "platform/collider.h"
#include "platform/renderer.h"
#include "platform/ui/canvas.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pingxi {
namespace {

using testing::SceneHarness;
using enum TrackingStatus;

// A bare renderer is enough here, since the tests read nothing of it but the enabled flag.
class Drawing : public Renderer {};

// A target with content below it: a drawing, a touch box and a canvas on a
// shown child, and a drawing on a child the story has hidden.
struct TargetScene {
    // Declared first because the members below are created in its world, and members are
    // initialised in order of declaration.
    SceneHarness h;
    SceneObject& camera = h.world().create("AR Camera");
    SimulatedTracker& tracker = camera.add_component<SimulatedTracker>();
    SceneObject& target = h.world().create("CafeSign");
    ImageTarget& handle = target.add_component<ImageTarget>("cafe_sign");
    SceneObject& check = h.world().create("CheckCafe");
    SceneObject& content = h.world().create("Letters", &target);
    Drawing& drawing = content.add_component<Drawing>();
    Collider& collider = content.add_component<Collider>();
    Canvas& canvas = content.add_component<Canvas>();
    SceneObject& hidden = h.world().create("Hint", &target);
    Drawing& hidden_drawing = hidden.add_component<Drawing>();

    TargetScene() { hidden.set_active(false); }

    // Folds four enabled flags into one answer. A mix, such as the drawing on and the collider
    // off, fails the test here; a plain false would pass for a complete switch-off. The hidden
    // child's drawing counts as well, because its enabled flag is switched while its object stays
    // inactive.
    bool content_on() const
    {
        bool on = drawing.enabled() && collider.enabled() && canvas.enabled() && hidden_drawing.enabled();
        bool off = !drawing.enabled() && !collider.enabled() && !canvas.enabled() && !hidden_drawing.enabled();
        EXPECT_TRUE(on || off) << "the content is switched as one";
        return on;
    }
};

struct Handled : TargetScene {
    ARCameraTracked& tracked = target.add_component<ARCameraTracked>();
    Handled() { tracked.Check = &check; }
};

struct Change {
    TrackingStatus previous;
    TrackingStatus status;
    bool found;
    const char* line; // the log line, or null for none
};

class StatusChange : public ::testing::TestWithParam<Change> {};

TEST_P(StatusChange, SwitchesTheContentAndCheckAndLogsOnlyWhereDue)
{
    const Change& c = GetParam();
    Handled s;
    s.h.frame(); // started: the first report is no pose
    s.handle.report(c.previous);
    // Reaching the previous status can log a line of its own, as tracked does, so the log is
    // emptied to leave what the second report writes.
    s.h.log().clear();
    // Set opposite to the expected result, so the report itself has to switch it. For no_pose to
    // no_pose the check starts shown and must end hidden: a repeated status still counts.
    s.check.set_active(!c.found);

    s.handle.report(c.status);
    EXPECT_EQ(s.content_on(), c.found);
    EXPECT_EQ(s.check.active_self(), c.found);
    EXPECT_FALSE(s.hidden.active_self()) << "objects keep their own shown flags";
    if (c.line)
        EXPECT_EQ(s.h.log().lines(), std::vector<std::string>{c.line});
    else
        EXPECT_TRUE(s.h.log().lines().empty());
}

// Detected, tracked and extended_tracked count as found from each previous status listed. Of the
// departures, tracked to no_pose is the one that logs a line; the others switch the content off
// silently.
INSTANTIATE_TEST_SUITE_P(
    Tracker, StatusChange,
    ::testing::Values(Change{no_pose, detected, true, "Trackable cafe_sign found"},
                      Change{detected, tracked, true, "Trackable cafe_sign found"},
                      Change{tracked, extended_tracked, true, "Trackable cafe_sign found"},
                      Change{limited, extended_tracked, true, "Trackable cafe_sign found"},
                      Change{tracked, no_pose, false, "Trackable cafe_sign lost"},
                      Change{detected, no_pose, false, nullptr},
                      Change{limited, no_pose, false, nullptr},
                      Change{extended_tracked, no_pose, false, nullptr},
                      Change{tracked, limited, false, nullptr},
                      Change{no_pose, no_pose, false, nullptr}));

TEST(ARCameraTracked, ContentStartsSwitchedOffAndCheckHidden)
{
    Handled s;
    s.h.frame();
    EXPECT_FALSE(s.content_on());
    EXPECT_FALSE(s.check.active_self());
    EXPECT_TRUE(s.h.log().lines().empty());
}

// Sees the calls and the stored statuses as a specialised handler does.
class Specialised : public ARCameraTracked {
public:
    std::vector<std::string> calls;

protected:
    void OnTrackingFound() override { calls.push_back("found " + statuses()); }
    void OnTrackingLost() override { calls.push_back("lost " + statuses()); }

private:
    std::string statuses() const
    {
        // Writes the enum values as numbers, 0 for no_pose and 3 for tracked. It is read inside
        // the overrides, so the recorded text also shows that both fields are set before the call.
        return std::to_string(int(m_PreviousStatus)) + ">" + std::to_string(int(m_NewStatus));
    }
};

TEST(ARCameraTracked, ASpecialisedHandlerGetsTheCallsInsteadOfTheSwitching)
{
    TargetScene s;
    auto& special = s.target.add_component<Specialised>();
    special.Check = &s.check;
    s.h.frame();
    s.handle.report(tracked);
    s.handle.report(no_pose);
    // The leading "lost 0>0" is the initial no_pose from the frame; the two reports give the other
    // entries.
    EXPECT_EQ(special.calls, (std::vector<std::string>{"lost 0>0", "found 0>3", "lost 3>0"}));
    EXPECT_TRUE(s.content_on()) << "only the overrides ran";
    // The overrides log nothing, so this line comes from the base class around the call.
    EXPECT_TRUE(s.h.log().contains("Trackable cafe_sign lost"));
}

TEST(ARCameraTracked, WithoutATargetHandleItNeverReacts)
{
    SceneHarness h;
    // The tracker is present, so the silence below is due to the missing ImageTarget alone.
    h.world().create("AR Camera").add_component<SimulatedTracker>();
    auto& plain = h.world().create("NotATarget");
    auto& drawing = plain.add_component<Drawing>();
    auto& check = h.world().create("Check");
    plain.add_component<ARCameraTracked>().Check = &check;
    h.frames(3);
    EXPECT_TRUE(drawing.enabled());
    EXPECT_TRUE(check.active_self());
    EXPECT_TRUE(h.log().lines().empty());
}

} // namespace
} // namespace pingxi
