#include "story/Tandro.h"

#include "support/main_area.h"
#include "platform/log.h"
#include "platform/pref_store.h"

#include <gtest/gtest.h>

namespace pingxi {
namespace {

using testing::MainArea;
using testing::SceneHarness;

struct TandroTest : ::testing::Test {
    ~TandroTest() override { LoadGoogle::Forget(); }

    SceneHarness h;
    MainArea area{h};

    void keys(int tutorial1, int tutorial2)
    {
        h.prefs().set_int("MissionTutorial1", tutorial1);
        h.prefs().set_int("MissionTutorial2", tutorial2);
    }
    bool shown(int landmark) const { return area.landmarks[landmark]->active_self(); }
    void put_player_at(Vec3 position) { area.player.transform().set_position(position); }
};

TEST_F(TandroTest, FreshInstallPlaysTheOpeningAndHidesTheFeatureButtons)
{
    area.begin();
    EXPECT_TRUE(area.controller.is_sequence_running("Opening"));
    EXPECT_EQ(area.chat_row(1), "N>1-1");
    for (std::size_t i = 0; i < area.features.size(); ++i) {
        EXPECT_FALSE(area.features[i]->active_self()) << i;
        if (i >= 1) {
            EXPECT_TRUE(area.features[i]->get_component<Animator>()->enabled()) << i;
        }
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(shown(i)) << i;
}

TEST_F(TandroTest, StartUpRestoresTheLandmarksFromTheTutorialKeys)
{
    keys(2, 0);
    area.begin();
    EXPECT_FALSE(area.controller.is_sequence_running("Opening"));
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));
    // The feature buttons keep their scene state.
    EXPECT_TRUE(area.features[0]->active_self());
    EXPECT_FALSE(area.features[1]->get_component<Animator>()->enabled());
}

TEST_F(TandroTest, StartUpWithBothTutorialsDoneGreetsAndClearsTheRunningFlag)
{
    keys(2, 2);
    h.prefs().set_int("InMission1", 1);
    area.begin();
    EXPECT_TRUE(area.title_box.active_self());
    EXPECT_EQ(area.said(), "1-1");
    EXPECT_EQ(h.key("InMission1"), 0);
    EXPECT_FALSE(shown(0));
    EXPECT_TRUE(shown(1));
    EXPECT_TRUE(shown(2));
}

TEST_F(TandroTest, TapWithinReachStartsTheTaggedSequenceInTheSameFrame)
{
    area.begin();
    area.controller.FirstMap();
    h.frame();
    SceneObject& button = *area.start_buttons[0];
    put_player_at(area.landmarks[0]->transform().position() + Vec3{0.0f, 0.0f, 11.9f});
    area.open_panel(0);
    h.tap(area.pixel_of(button));
    EXPECT_EQ(h.key("InMission1"), 1);
    EXPECT_EQ(h.key("MissionTutorial1"), 1);
    EXPECT_TRUE(area.controller.is_sequence_running("MissionTutorial1"));
    EXPECT_FALSE(button.get_component<Collider>()->enabled());
    EXPECT_EQ(area.last_chat_row(), "N>6-1");
}

TEST_F(TandroTest, TheCafeButtonWithinReachStartsTheCafeChatInTheSameFrame)
{
    keys(2, 2);
    area.begin();
    SceneObject& button = *area.start_buttons[2];
    put_player_at(area.landmarks[2]->transform().position());
    area.open_panel(2);
    h.tap(area.pixel_of(button));
    EXPECT_EQ(h.key("InMission1"), 1);
    EXPECT_EQ(h.key("MissionRAvaCafe"), 1);
    EXPECT_TRUE(area.controller.is_sequence_running("MissionRAvaCafe"));
    EXPECT_FALSE(button.get_component<Collider>()->enabled());
    EXPECT_EQ(area.last_chat_row(), "N>11-1");
}

TEST_F(TandroTest, TapFromTwelveUnitsOrMoreGetsTheTooFarLine)
{
    keys(2, 2);
    area.begin();
    area.title_box.set_active(false);
    SceneObject& button = *area.start_buttons[2];
    put_player_at(area.landmarks[2]->transform().position() + Vec3{12.0f, 0.0f, 0.0f});
    area.open_panel(2);
    h.tap(area.pixel_of(button));
    EXPECT_TRUE(area.title_box.active_self());
    EXPECT_EQ(area.said(), "2-1");
    EXPECT_EQ(h.key("MissionRAvaCafe"), 0);
    EXPECT_EQ(h.key("InMission1"), 0);
    EXPECT_TRUE(button.get_component<Collider>()->enabled());
}

TEST_F(TandroTest, TapsThatHitNothingOrAnObjectWithoutGrandparentAreIgnored)
{
    keys(2, 2);
    area.begin();
    SceneObject& loose = h.world().create("Loose");
    loose.transform().set_position({40.0f, 0.0f, 20.0f});
    loose.add_component<Collider>().size = {2.0f, 2.0f, 2.0f};
    const std::optional<std::string> before = area.said();
    h.tap(area.pixel_of(loose));
    h.tap({1.0f, 1.0f});
    EXPECT_EQ(area.said(), before);
    EXPECT_EQ(h.key("InMission1"), 0);
}

TEST_F(TandroTest, FirstMapShowsTheFirstLandmarkOnce)
{
    keys(2, 0);
    area.begin();
    area.landmarks[0]->set_active(false);
    area.controller.FirstMap();
    EXPECT_TRUE(shown(0));
    EXPECT_EQ(area.said(), "5-2");
    EXPECT_FALSE(area.title_box.active_self()) << "FirstMap does not show the title box";

    area.title.TitleText("other");
    area.controller.FirstMap();
    EXPECT_EQ(area.said(), "other");
}

TEST_F(TandroTest, CompletionHandlersSetTheirKeyOnceAndOnlyWhileSwitchedOn)
{
    keys(0, 0);
    area.begin();
    h.prefs().set_int("InMission1", 1);
    area.controller.FirstInvestigationBack();
    EXPECT_EQ(h.key("MissionTutorial1"), 2);
    EXPECT_EQ(h.key("InMission1"), 0);

    h.prefs().set_int("MissionTutorial2", 2);
    h.prefs().set_int("InMission1", 1);
    area.controller.FolderBack();
    EXPECT_EQ(h.key("InMission1"), 1) << "FolderBack after the second tutorial changes nothing";

    h.prefs().set_int("MissionTutorial2", 1);
    area.controller.set_enabled(false);
    area.controller.FolderBack();
    area.landmarks[0]->set_active(false);
    area.controller.FirstMap();
    EXPECT_EQ(h.key("MissionTutorial2"), 1);
    EXPECT_FALSE(shown(0));
}

} // namespace
} // namespace pingxi
