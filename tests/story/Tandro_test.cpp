/*
 * Drives the story controller through the main-area fixture and checks what it leaves in the
 * preferences, the chat, the title line and the visibility of objects. Most tests set the mission
 * keys first, then call begin(), which switches the controller on and runs a frame, because
 * start-up decides from those keys what to play, show or reset. After that they tap pixels worked
 * out from object positions, let frames or seconds pass and read the results. Across the tests a
 * tutorial key goes from 0 (not begun) through 1 (under way) to 2 (done).
 */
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

    // Must stay above area: members are built in declaration order, and MainArea's constructor
    // already uses the harness.
    SceneHarness h;
    MainArea area{h};

    // Takes effect on start-up only when called before area.begin().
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
    // The table cell at row 1, column 1 reads "1-1", so this shows which line the opening spoke
    // first. Chat rows are counted from 1.
    EXPECT_EQ(area.chat_row(1), "N>1-1");
    for (std::size_t i = 0; i < area.features.size(); ++i) {
        EXPECT_FALSE(area.features[i]->active_self()) << i;
        // MainArea gives an Animator to buttons 1 to 3 only, so button 0 has none to ask.
        if (i >= 1) {
            EXPECT_TRUE(area.features[i]->get_component<Animator>()->enabled()) << i;
        }
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(shown(i)) << i;
}

TEST_F(TandroTest, StartUpBetweenTheTutorialsOffersTheSecondWithTheButtonsTheFirstUnlocked)
{
    keys(2, 0);
    area.begin();
    EXPECT_FALSE(area.controller.is_sequence_running("Opening"));
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(shown(1)) << "the second tutorial's landmark";
    EXPECT_FALSE(shown(2));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(area.features[i]->active_self()) << i;
    EXPECT_FALSE(area.features[3]->active_self()) << "the bag comes with the second tutorial";
    // On a fresh install this Animator is switched on; with the first tutorial done it has to stay
    // off, as MainArea left it.
    EXPECT_FALSE(area.features[1]->get_component<Animator>()->enabled());
}

// What a run that ended mid-sequence leaves behind, and what the next start makes of it.
struct LeftOver {
    // Becomes the name of the parameterised case, so it has to be unique and hold only letters,
    // digits and underscores.
    const char* moment;
    // Written to the preferences before the controller starts.
    int tutorial1, tutorial2, in_mission, talking;
    // Expected after the first frame. A tutorial left at 1 falls back to 0 so that it can be
    // played again, while one at 2 stays done.
    int tutorial1_after, tutorial2_after;
    bool opening;
};
class TandroStartUp : public TandroTest, public ::testing::WithParamInterface<LeftOver> {};

TEST_P(TandroStartUp, ClearsTheRunningFlagsAndOffersAnOrphanedTutorialAgain)
{
    const LeftOver& left = GetParam();
    keys(left.tutorial1, left.tutorial2);
    h.prefs().set_int("InMission1", left.in_mission);
    h.prefs().set_int("NorTalking", left.talking);
    area.begin();
    EXPECT_EQ(h.key("InMission1"), 0);
    // The closing_the_second_tutorial case shows the clearing: it starts with 1 and must end with
    // 0. In in_the_first_investigation the flag starts at 0 and ends at 1, because the replayed
    // opening sets it.
    EXPECT_EQ(h.key("NorTalking"), left.opening ? 1 : 0) << "only the opening, replayed, talks";
    EXPECT_EQ(h.key("MissionTutorial1"), left.tutorial1_after);
    EXPECT_EQ(h.key("MissionTutorial2"), left.tutorial2_after);
    EXPECT_EQ(area.controller.is_sequence_running("Opening"), left.opening);
}

INSTANTIATE_TEST_SUITE_P(Moments, TandroStartUp,
    ::testing::Values(LeftOver{"mid_opening", 0, 0, 0, 1, 0, 0, true},
        LeftOver{"mid_first_tutorial", 1, 0, 1, 1, 0, 0, true},
        LeftOver{"in_the_first_investigation", 1, 0, 1, 0, 0, 0, true},
        LeftOver{"mid_second_tutorial", 2, 1, 1, 0, 2, 0, false},
        LeftOver{"closing_the_second_tutorial", 2, 2, 1, 1, 2, 2, false}),
    [](const auto& info) { return std::string(info.param.moment); });

TEST_F(TandroTest, StartUpWithBothTutorialsDoneGreetsAndClearsTheRunningFlag)
{
    keys(2, 2);
    h.prefs().set_int("InMission1", 1);
    // As the map scene builds them, hidden until the story unlocks them.
    for (SceneObject* button : area.features)
        button->set_active(false);
    // MainArea does not hide the feature buttons itself, so without the loop above the last check
    // could pass with nothing unlocked.
    area.begin();
    EXPECT_TRUE(area.title_box.active_self());
    EXPECT_EQ(area.said(), "1-1");
    EXPECT_EQ(h.key("InMission1"), 0);
    EXPECT_FALSE(shown(0));
    EXPECT_TRUE(shown(1));
    EXPECT_TRUE(shown(2));
    for (SceneObject* button : area.features)
        EXPECT_TRUE(button->active_self()) << button->name();
}

TEST_F(TandroTest, TapWithinReachStartsTheTaggedSequenceInTheSameFrame)
{
    area.begin();
    // A fresh start keeps landmark 0 hidden, and FirstMap brings it out so that its marker can be
    // tapped.
    area.controller.FirstMap();
    h.frame();
    SceneObject& button = *area.start_buttons[0];
    // Just inside the reach. The too-far test stands at exactly 12 units and is refused, so the
    // two together pin the limit down.
    put_player_at(area.landmarks[0]->transform().position() + Vec3{0.0f, 0.0f, 11.9f});
    area.open_panel(0);
    h.tap(area.pixel_of(button));
    EXPECT_EQ(h.key("InMission1"), 1);
    EXPECT_EQ(h.key("MissionTutorial1"), 1);
    EXPECT_TRUE(area.controller.is_sequence_running("MissionTutorial1"));
    EXPECT_FALSE(button.get_component<Collider>()->enabled());
    EXPECT_EQ(area.last_chat_row(), "N>6-1");
}

// The first tutorial's question is about its photograph: the photograph
// stays up while it is asked, and each answer hears its own reply.
TEST_F(TandroTest, TheFirstTutorialAsksWithThePhotographUpAndRepliesToEachAnswer)
{
    // Answering uses the question up and moves the keys on, so each answer plays the whole story
    // again in a harness of its own.
    for (const int answer : {1, 2, 3}) {
        SCOPED_TRACE(answer);
        SceneHarness fresh;
        MainArea a{fresh};
        a.begin();
        // The opening's own question first, then its last lines.
        fresh.run_for(9.0f);
        // Stops the test here if the question is not up yet, since the click and all later timings
        // depend on it.
        ASSERT_TRUE(a.chat.IsWaitingForNext);
        // Answers are indexed from 1; slot 0 holds a null pointer.
        a.answers[1]->click();
        fresh.run_for(7.0f);
        a.controller.FirstMap();
        fresh.frame();
        a.player.transform().set_position(a.landmarks[0]->transform().position());
        a.open_panel(0);
        fresh.tap(a.pixel_of(*a.start_buttons[0]));
        fresh.run_for(7.0f);
        ASSERT_TRUE(a.chat.IsWaitingForNext);
        EXPECT_EQ(a.last_chat_row(), "N>6-3");
        EXPECT_TRUE(a.preview.active_self());
        // Waiting well past the question shows that the photograph goes away because of the answer
        // and not because of a timer.
        fresh.run_for(5.0f);
        EXPECT_TRUE(a.preview.active_self()) << "the question waits, and so does its photograph";
        a.answers[static_cast<std::size_t>(answer)]->click();
        fresh.run_for(0.1f);
        EXPECT_FALSE(a.preview.active_self());
        // The reply's column is the answer's number: answer 2 gives "N>7-2". A second later the
        // story is back in row 6 with its next line.
        EXPECT_EQ(a.last_chat_row(), "N>7-" + std::to_string(answer));
        fresh.run_for(1.0f);
        EXPECT_EQ(a.last_chat_row(), "N>6-4");
    }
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

TEST_F(TandroTest, TapsOnAnotherAreasButtonsAreLeftToItsController)
{
    keys(2, 2);
    area.begin();
    // Group "2" sets this landmark apart from MainArea's own three, which are all in group "1".
    SceneObject& other = area.add_landmark("MissionPingXi01", "2", {30.0f, 0.0f, -20.0f});
    SceneObject& button = *other.find_child("Tag/Tag_Btn");
    put_player_at(other.transform().position());
    // The greeting opened the title box at start-up. It is closed here so that the last check can
    // notice a too-far line.
    area.title_box.set_active(false);
    h.tap(area.pixel_of(other));
    h.tap(area.pixel_of(button));
    EXPECT_EQ(h.key("MissionPingXi01"), 0);
    EXPECT_EQ(h.key("InMission1"), 0);
    // Forty units is far beyond the reach, where a button of this area would bring up the too-far
    // line.
    put_player_at(other.transform().position() + Vec3{40.0f, 0.0f, 0.0f});
    h.tap(area.pixel_of(button));
    EXPECT_FALSE(area.title_box.active_self()) << "nor does it say the player is too far from it";
}

TEST_F(TandroTest, ARunningMissionIsNotStartedAgainNorTappedWhileTheMapIsHidden)
{
    area.begin();
    area.controller.FirstMap();
    put_player_at(area.landmarks[0]->transform().position());
    area.open_panel(0);
    // Worked out once, so the same pixel is tapped while the tutorial runs and again after the
    // camera is hidden.
    const Vec2 start = area.pixel_of(*area.start_buttons[0]);
    h.tap(start);
    ASSERT_TRUE(area.controller.is_sequence_running("MissionTutorial1"));
    const std::string first_line = area.last_chat_row();
    // Starting the mission switched the collider off. Turning it on again lets the second tap
    // reach the button, so the controller itself has to refuse it.
    area.start_buttons[0]->get_component<Collider>()->set_enabled(true);
    h.tap(start);
    EXPECT_EQ(area.last_chat_row(), first_line) << "the running tutorial goes on, not from its first line";

    // With the sequence stopped and both keys at 0, neither a running mission nor a leftover key
    // can be what holds back the next tap.
    area.controller.stop_all_sequences();
    h.prefs().set_int("InMission1", 0);
    h.prefs().set_int("MissionTutorial1", 0);
    area.camera_object.set_active(false);
    h.tap(start);
    EXPECT_FALSE(area.controller.is_sequence_running("MissionTutorial1")) << "the map view is hidden";
    EXPECT_EQ(h.key("MissionTutorial1"), 0);
}

TEST_F(TandroTest, TapFromTwelveUnitsOrMoreGetsTheTooFarLine)
{
    keys(2, 2);
    area.begin();
    area.title_box.set_active(false);
    SceneObject& button = *area.start_buttons[2];
    // Exactly 12 units away, which already counts as too far.
    put_player_at(area.landmarks[2]->transform().position() + Vec3{12.0f, 0.0f, 0.0f});
    area.open_panel(2);
    h.tap(area.pixel_of(button));
    EXPECT_TRUE(area.title_box.active_self());
    EXPECT_EQ(area.said(), "2-1");
    EXPECT_EQ(h.key("MissionRAvaCafe"), 0);
    EXPECT_EQ(h.key("InMission1"), 0);
    // The button stays tappable, so the player can walk closer and try again.
    EXPECT_TRUE(button.get_component<Collider>()->enabled());
}

TEST_F(TandroTest, TapsThatHitNothingOrAnObjectWithoutGrandparentAreIgnored)
{
    keys(2, 2);
    area.begin();
    SceneObject& loose = h.world().create("Loose");
    loose.transform().set_position({40.0f, 0.0f, 20.0f});
    // The collider lets the tap hit the object, which has no parent, whereas a real start button
    // sits two levels below its marker.
    loose.add_component<Collider>().size = {2.0f, 2.0f, 2.0f};
    // said() lets half a second pass, so the greeting is fully revealed before it is compared.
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
    // Start-up with these keys has already shown the landmark, so it is hidden to make FirstMap's
    // own effect visible.
    area.landmarks[0]->set_active(false);
    area.controller.FirstMap();
    EXPECT_TRUE(shown(0));
    EXPECT_EQ(area.said(), "5-2");
    EXPECT_FALSE(area.title_box.active_self()) << "FirstMap does not show the title box";

    // Replaces the line so that a second FirstMap that spoke again would be caught.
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

    h.prefs().set_int("MissionTutorial2", 0);
    area.controller.FolderBack();
    EXPECT_EQ(h.key("MissionTutorial2"), 0) << "closing the bag before the second tutorial does not complete it";

    // At 1 the second tutorial is under way, so the key's value no longer explains why FolderBack
    // does nothing; the switched-off controller does.
    h.prefs().set_int("MissionTutorial2", 1);
    area.controller.set_enabled(false);
    area.controller.FolderBack();
    area.landmarks[0]->set_active(false);
    area.controller.FirstMap();
    EXPECT_EQ(h.key("MissionTutorial2"), 1);
    EXPECT_FALSE(shown(0));
}

TEST_F(TandroTest, TheSecondTutorialSolvedInItsPuzzleClearsTheRunningFlag)
{
    keys(2, 0);
    area.begin();
    put_player_at(area.landmarks[1]->transform().position());
    area.open_panel(1);
    h.tap(area.pixel_of(*area.start_buttons[1]));
    ASSERT_TRUE(area.controller.is_sequence_running("MissionTutorial2"));
    // Adds up to 7.75 seconds, the last quarter being a margin, so the tutorial's first part has
    // played before the puzzle is solved.
    h.run_for(3 * 1.5f + 3.0f + 0.25f);
    // The USB puzzle sets only the mission key.
    h.prefs().set_int("MissionTutorial2", 2);
    // No completion handler is called here: the controller has to notice the changed key by itself
    // within two frames.
    h.frames(2);
    EXPECT_EQ(h.key("InMission1"), 0);
    h.run_for(1.5f + 3.0f + 3 * 1.5f + 0.25f);
    EXPECT_TRUE(shown(2));
    EXPECT_EQ(area.panel_text(2), "執行任務") << "the cafe's landmark offers its mission";
}

} // namespace
} // namespace pingxi
