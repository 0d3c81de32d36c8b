// The main area walked as a player meets it, from a first run to a restart
// in the middle of a mission.
#include "platform/pref_store.h"
#include "story/MissionReach.h"
#include "support/main_area.h"

#include <gtest/gtest.h>

namespace pingxi {
namespace {

using testing::MainArea;
using testing::SceneHarness;

struct MainAreaWalk : ::testing::Test {

    void put_player_near(const SceneHarness&, MainArea& area, int landmark, float distance)
    {
        area.player.transform().set_position(
            area.landmarks[landmark]->transform().position() + Vec3{distance, 0.0f, 0.0f});
    }
};

TEST_F(MainAreaWalk, FromAFirstRunToARestartInTheMiddleOfAMission)
{
    SceneHarness h;
    MainArea area(h);
    area.begin();

    // The opening talks and waits for the first answer.
    ASSERT_TRUE(area.controller.is_sequence_running("Opening"));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(area.landmarks[i]->active_self());
    h.run_for(1.5f + 7.0f + 0.1f + 0.25f);
    ASSERT_TRUE(area.chat.IsWaitingForNext);
    for (int frame = 0; frame < 32 * 3 && !area.answers[1]->object().active_in_hierarchy(); ++frame)
        h.frame(); // the answers come once their question has been revealed
    area.answers[1]->click();
    h.run_for(0.5f + 4 * 1.5f + 0.25f);
    EXPECT_FALSE(area.controller.is_sequence_running("Opening"));
    EXPECT_TRUE(area.features[0]->active_self());
    EXPECT_EQ(area.said(), "5-1");

    // The first map view shows the first landmark, ready to start.
    area.controller.FirstMap();
    h.frame();
    EXPECT_TRUE(area.landmarks[0]->active_self());
    area.open_panel(0);
    EXPECT_EQ(area.panel_text(0), "執行任務");

    // From 12 units the guide says it is too far, and nothing starts.
    put_player_near(h, area, 0, mission_reach);
    h.tap(area.pixel_of(*area.start_buttons[0]));
    EXPECT_EQ(area.said(), "2-1");
    EXPECT_EQ(h.key("MissionTutorial1"), 0);

    // Within reach the mission starts and the area's landmarks are locked.
    put_player_near(h, area, 0, 3.0f);
    h.tap(area.pixel_of(*area.start_buttons[0]));
    EXPECT_TRUE(area.controller.is_sequence_running("MissionTutorial1"));
    EXPECT_EQ(h.key("InMission1"), 1);
    area.landmarks[2]->set_active(true);
    area.open_panel(2);
    EXPECT_EQ(area.panel_text(0), "任務中");
    EXPECT_EQ(area.panel_text(2), "任務中");
    EXPECT_FALSE(area.start_buttons[2]->get_component<Collider>()->enabled());
    area.landmarks[2]->set_active(false);

    // Leaving the investigation completes the first tutorial.
    h.run_for(30.0f);
    for (int frame = 0; frame < 32 * 3 && !area.answers[2]->object().active_in_hierarchy(); ++frame)
        h.frame(); // the answers come once their question has been revealed
    area.answers[2]->click();
    h.run_for(10.0f);
    area.controller.FirstInvestigationBack();
    h.frame();
    EXPECT_EQ(h.key("MissionTutorial1"), 2);
    EXPECT_EQ(h.key("InMission1"), 0);
    EXPECT_EQ(area.panel_text(0), "任務完成");
    EXPECT_EQ(area.marker_picture(0), &area.marker_done);
    h.run_for(1.5f + 1.5f + 0.25f);
    EXPECT_TRUE(area.landmarks[1]->active_self()) << "the second landmark comes with the tutorial's close";

    // A run that ends in the middle of the cafe mission leaves its key at 1.
    h.prefs().set_int("MissionTutorial2", 2);
    h.prefs().set_int("MissionRAvaCafe", 1);
    h.prefs().set_int("InMission1", 1);
    const char* kept[] = {"MissionTutorial1", "MissionTutorial2", "MissionRAvaCafe", "InMission1"};

    SceneHarness next;
    for (const char* key : kept)
        next.prefs().set_int(key, h.key(key));
    MainArea again(next);
    again.begin();
    EXPECT_EQ(next.key("InMission1"), 0) << "start-up with both tutorials done clears the running flag";
    next.frame();
    EXPECT_EQ(next.key("MissionRAvaCafe"), 0) << "the orphaned 1 goes back to 0";
    again.open_panel(2);
    EXPECT_EQ(again.panel_text(2), "執行任務");
    EXPECT_TRUE(again.start_buttons[2]->get_component<Collider>()->enabled());
}

} // namespace
} // namespace pingxi
