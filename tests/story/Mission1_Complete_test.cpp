/*
 * Drives the percentage counter that completes a mission while its target is seen in the AR view.
 * The counter moves one step a frame, and only while the mission key is 1 and the target object is
 * active. After 100% it sets the key to 2, vibrates once, clears its text and swaps the AR view
 * for the home screen and main interface.
 */
#include "story/Mission1_Complete.h"

#include "platform/ui/text.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <string>

namespace pingxi {
namespace {

using testing::SceneHarness;

// The AR view with the counter and the target's marker in it, over a hidden
// home screen and main interface.
struct Mission1_CompleteTest : ::testing::Test {
    SceneHarness h;
    SceneObject& main_ui = h.world().create("MainUI");
    SceneObject& home = h.world().create("Home");
    SceneObject& ar = h.world().create("AR");
    SceneObject& check = h.world().create("Check", &ar);
    SceneObject& counter = h.world().create("Counter", &ar);
    Text& text = h.world().create("LoadText", &ar).add_component<Text>();

    // Home and the main interface start hidden so that their appearance later proves the counter
    // showed them. Key value 1 is the state in which counting is allowed.
    void SetUp() override
    {
        main_ui.set_active(false);
        home.set_active(false);
        auto& mission = counter.add_component<Mission1_Complete>();
        mission.LoadText = &text;
        mission.MainUI = &main_ui;
        mission._Home = &home;
        mission._AR = &ar;
        mission.DetectObj = &check;
        h.prefs().set_int("MissionPingXi01", 1);
    }
    int vibrations() { return h.world().device().vibration_count(); }
};

// Frames 1 to 100 show 1% to 100%, and completion falls on the frame after that. The key is
// therefore still 1 and nothing has vibrated while 100% is on display.
TEST_F(Mission1_CompleteTest, CountsAStepAFrameThenCompletesTheMissionAndGoesHome)
{
    for (int percent = 1; percent <= 100; ++percent) {
        h.frame();
        ASSERT_EQ(text.text(), std::to_string(percent) + "%");
    }
    EXPECT_EQ(h.key("MissionPingXi01"), 1);
    EXPECT_EQ(vibrations(), 0);

    h.frame();
    EXPECT_EQ(h.key("MissionPingXi01"), 2);
    EXPECT_FALSE(ar.active_self());
    EXPECT_TRUE(home.active_self());
    EXPECT_TRUE(main_ui.active_self());
    EXPECT_FALSE(counter.active_self());
    EXPECT_EQ(text.text(), "");
    EXPECT_EQ(vibrations(), 1);

    // Back in the AR view the mission is done: nothing more happens.
    ar.set_active(true);
    // Completion switched off the counter object itself as well as the AR view, so both must be
    // active again before its update could run.
    counter.set_active(true);
    h.frames(5);
    EXPECT_EQ(text.text(), "");
    EXPECT_EQ(vibrations(), 1);
}

// Fifty frames give 50%, the twenty hidden frames add nothing, and the next visible one gives 51%.
// A hidden target pauses the count without resetting it.
TEST_F(Mission1_CompleteTest, TheCountHoldsWhileTheTargetIsOutOfViewAndGoesOnWhenItIsBack)
{
    h.frames(50);
    check.set_active(false);
    h.frames(20);
    EXPECT_EQ(text.text(), "50%");
    check.set_active(true);
    h.frame();
    EXPECT_EQ(text.text(), "51%");
}

TEST_F(Mission1_CompleteTest, NothingIsCountedUnlessTheMissionIsInProgress)
{
    for (int state : {0, 2}) {
        h.prefs().set_int("MissionPingXi01", state);
        // The odd starting text shows whether the counter writes at all: any write, even of an
        // empty string, would replace it.
        text.set_text("7%");
        h.frames(120);
        EXPECT_EQ(text.text(), "7%") << state;
        EXPECT_EQ(h.key("MissionPingXi01"), state);
        EXPECT_TRUE(counter.active_self()) << state;
        EXPECT_EQ(vibrations(), 0) << state;
    }
    // The count starts from the beginning once the mission is started.
    h.prefs().set_int("MissionPingXi01", 1);
    h.frame();
    EXPECT_EQ(text.text(), "1%");
}

} // namespace
} // namespace pingxi
