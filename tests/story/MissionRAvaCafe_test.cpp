#include "story/Tandro.h"

#include "platform/pref_store.h"
#include "support/main_area.h"

#include <gtest/gtest.h>

#include <string>

namespace pingxi {
namespace {

using testing::MainArea;
using testing::SceneHarness;

// The cafe's chat as the main-area controller starts it from the cafe's
// start button, with the player beside the cafe.
struct MissionRAvaCafeTest : ::testing::Test {
    MissionRAvaCafeTest()
    {
        h.prefs().set_int("MissionTutorial1", 2);
        h.prefs().set_int("MissionTutorial2", 2);
        area.begin();
        area.player.transform().set_position(area.landmarks[2]->transform().position());
        area.open_panel(2);
    }

    void tap_start() { h.tap(area.pixel_of(*area.start_buttons[2])); }

    SceneHarness h;
    MainArea area{h};
};

TEST_F(MissionRAvaCafeTest, NineLinesOfRowElevenInNineAndAHalfSecondsWithTheGuideLockedMeanwhile)
{
    tap_start(); // the start ran in the tap's press frame; the release frame follows it
    EXPECT_TRUE(area.chat_window.active_self());
    EXPECT_EQ(h.key("NorTalking"), 1);
    h.run_for(9.5f - testing::SceneHarness::frame_time - 0.25f);
    EXPECT_EQ(h.key("NorTalking"), 1) << "still talking a quarter second before the end";
    EXPECT_TRUE(area.controller.is_sequence_running("MissionRAvaCafe"));
    h.run_for(0.25f);
    EXPECT_EQ(h.key("NorTalking"), 0);
    EXPECT_FALSE(area.chat_window.active_self());
    EXPECT_FALSE(area.controller.is_sequence_running("MissionRAvaCafe"));
    // Kind 0 is a line of the guide, kind 3 a plain line.
    const char* rows[] = {"N>11-1", "N>11-2", "11-3", "11-4", "11-5", "11-6", "N>11-7", "N>11-8", "N>11-9"};
    for (int n = 0; n < 9; ++n)
        EXPECT_EQ(area.chat_row(n + 1), rows[n]) << n;
    EXPECT_EQ(area.chat_row(10), "<no row>");
    EXPECT_EQ(h.key("MissionRAvaCafe"), 1) << "the chat does not complete the mission; the sign does";
}

TEST_F(MissionRAvaCafeTest, ARunningChatIsNotStartedASecondTime)
{
    tap_start();
    h.run_for(2.0f);
    EXPECT_FALSE(area.controller.start_sequence(std::string_view("MissionRAvaCafe")));
    h.run_for(8.0f);
    EXPECT_EQ(area.chat_row(10), "<no row>") << "one copy spoke, once";
    EXPECT_TRUE(h.log().contains("running already"));
}

} // namespace
} // namespace pingxi
