#include "story/AR_DetectMission.h"

#include "collection/Item.h"
#include "platform/ui/text.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <string>

namespace pingxi {
namespace {

using testing::SceneHarness;

// The AR view with the counter and the target's marker in it, over a hidden
// bag panel; the search is set up for the second Pingxi mission.
struct AR_DetectMissionTest : ::testing::Test {
    SceneHarness h;
    Item pipe;
    SceneObject& folder = h.world().create("Folder");
    SceneObject& ar = h.world().create("AR");
    SceneObject& check = h.world().create("Check", &ar);
    SceneObject& counter = h.world().create("Counter", &ar);
    Text& text = h.world().create("LoadText", &ar).add_component<Text>();

    void SetUp() override
    {
        pipe.ID = "Item02_WaterPipe";
        folder.set_active(false);
        auto& search = counter.add_component<AR_DetectMission>();
        search.MissionID = "MissionPingXi02";
        search.LoadText = &text;
        search.GetItem = &pipe;
        search._AR = &ar;
        search._Folder = &folder;
        search.DetectObj = &check;
        h.prefs().set_int("MissionPingXi02", 1);
    }
    int vibrations() { return h.world().device().vibration_count(); }
    void expect_handed_over(int times)
    {
        EXPECT_TRUE(pipe.Get);
        EXPECT_EQ(h.key("Item02_WaterPipe"), 1);
        EXPECT_FALSE(ar.active_self());
        EXPECT_TRUE(folder.active_self());
        EXPECT_FALSE(counter.active_self());
        EXPECT_EQ(text.text(), "");
        EXPECT_EQ(vibrations(), times);
        // The puzzle, not the search, finishes the mission.
        EXPECT_EQ(h.key("MissionPingXi02"), 1);
    }
};

TEST_F(AR_DetectMissionTest, CountsAStepAFrameThenPutsTheItemInTheBagAndOpensIt)
{
    for (int percent = 1; percent <= 100; ++percent) {
        h.frame();
        ASSERT_EQ(text.text(), std::to_string(percent) + "%");
    }
    EXPECT_FALSE(pipe.Get);
    EXPECT_EQ(h.key("Item02_WaterPipe"), 0);
    EXPECT_FALSE(folder.active_self());

    h.frame();
    expect_handed_over(1);
}

TEST_F(AR_DetectMissionTest, CountsOnlyWhileItsOwnMissionIsInProgressAndItsTargetInView)
{
    // Another mission in progress does not run this search.
    h.prefs().set_int("MissionPingXi03", 1);
    for (int state : {0, 2}) {
        h.prefs().set_int("MissionPingXi02", state);
        h.frames(120);
        EXPECT_EQ(text.text(), "") << state;
    }
    h.prefs().set_int("MissionPingXi02", 1);
    h.frames(30);
    check.set_active(false);
    h.frames(100);
    EXPECT_EQ(text.text(), "30%");
    EXPECT_FALSE(pipe.Get);
    EXPECT_EQ(vibrations(), 0);
}

TEST_F(AR_DetectMissionTest, ShownAgainWhileTheMissionRunsItHandsOverAgainAtOnce)
{
    h.frames(101);
    expect_handed_over(1);

    // The player leaves the bag and goes back to the AR view.
    folder.set_active(false);
    ar.set_active(true);
    counter.set_active(true);
    text.set_text("100%");
    h.frame();
    expect_handed_over(2);
}

} // namespace
} // namespace pingxi
