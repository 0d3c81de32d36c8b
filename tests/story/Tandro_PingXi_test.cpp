/*
 * Plays the Pingxi area's story through its controller: restoring a saved state, taking taps on
 * start buttons, and running the opening, the missions, the farewell and the end card. A test
 * usually writes the mission keys, calls begin, then lets time pass and compares chat rows, title
 * box, landmarks, items and saved keys. The puzzles are not played; a test writes the key a solved
 * puzzle would leave and closes the bag panel. Order matters, since begin reads the keys and the
 * sequences wait for the key as well as for the closed panel.
 */
#include "story/Tandro_PingXi.h"

#include "platform/pref_store.h"
#include "state/ProgressKeys.h"
#include "support/pingxi_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace pingxi {
namespace {

using testing::PingXiArea;
using testing::SceneHarness;

struct TandroPingXiTest : ::testing::Test {

    SceneHarness h;
    PingXiArea area{h};

    // Rows count from 1, and the text "<no row>" marks the end of the chat.
    std::vector<std::string> chat_rows() const
    {
        std::vector<std::string> rows;
        for (int n = 1; area.main.chat_row(n) != "<no row>"; ++n)
            rows.push_back(area.main.chat_row(n));
        return rows;
    }
    // Missions count from 1 and the array from 0, so mission 8 reads missions[7].
    std::string key_of(int mission) const { return std::string(Tandro_PingXi::missions[mission - 1]); }
    // State 2 means done and 1 running; a sequence that waits for its puzzle goes on once it sees
    // the 2.
    void solve(int mission) { h.prefs().set_int(key_of(mission), 2); }
};

struct Restore {
    const char* name;
    // State of missions 1 to 8, with mission n at index n - 1.
    std::array<int, 8> keys;
    std::vector<int> landmarks; // shown
    std::vector<int> ar_hidden; // of elements 1 to 3
    int in_mission2;
    const char* running; // the sequence started, or null
};

TEST_F(TandroPingXiTest, StartUpRestoresTheAreaFromTheMissionKeys)
{
    // A finished mission n shows landmark n, and mission 1 also shows landmark 0. With missions 1
    // and 3 done and 2 untouched, landmarks 0, 1 and 3 are shown and AR elements 1 and 3 hidden. A
    // key of 1 restarts that mission's sequence, except for mission 1, where the opening plays
    // again instead.
    const Restore cases[] = {
        {"first mission not done", {0, 0, 0, 0, 0, 0, 0, 0}, {}, {}, 0, "Opening"},
        {"first mission interrupted", {1, 0, 0, 0, 0, 0, 0, 0}, {}, {}, 0, "Opening"},
        {"fourth left running", {2, 2, 2, 1, 0, 0, 0, 0}, {0, 1, 2, 3}, {1, 2, 3}, 1, "MissionPingXi04"},
        {"keys judged one by one", {2, 0, 2, 0, 0, 0, 0, 0}, {0, 1, 3}, {1, 3}, 0, nullptr},
        {"all done", {2, 2, 2, 2, 2, 2, 2, 2}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3}, 0, nullptr},
        {"a later mission done past a running one", {2, 1, 0, 2, 0, 0, 0, 0}, {0, 1, 4}, {1}, 1, "MissionPingXi02"},
    };
    for (const Restore& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case keeps keys, log and running sequences of one case out of the
        // next. The fixture's own area is left unstarted.
        SceneHarness fresh;
        PingXiArea a(fresh);
        a.keys(c.keys);
        // What a killed run leaves.
        fresh.prefs().set_int(ProgressKeys::InMission2, 1);
        fresh.prefs().set_int(ProgressKeys::NorTalking, 1);
        a.begin();
        for (int i = 0; i < 9; ++i) {
            const bool expected = std::find(c.landmarks.begin(), c.landmarks.end(), i) != c.landmarks.end();
            EXPECT_EQ(a.shown(i), expected) << "landmark " << i;
        }
        for (int i = 1; i <= 3; ++i) {
            const bool hidden = std::find(c.ar_hidden.begin(), c.ar_hidden.end(), i) != c.ar_hidden.end();
            EXPECT_EQ(a.ar_content[i]->active_self(), !hidden) << "AR content " << i;
        }
        // The key was 1 before begin, so a 0 here shows that start-up clears a stale lock when no
        // mission is resumed.
        EXPECT_EQ(fresh.key(ProgressKeys::InMission2), c.in_mission2);
        for (const char* sequence : {"Opening", "MissionPingXi02", "MissionPingXi04"})
            EXPECT_EQ(a.controller.is_sequence_running(sequence), c.running && std::string(c.running) == sequence) << sequence;
    }
}

TEST_F(TandroPingXiTest, StartUpShowsTheFeatureButtonsTheMissionsNeedOnBothPaths)
{
    // The first set of keys leads into the opening, the second into resuming mission 2; both ways
    // through start-up have to show the buttons.
    for (const std::array<int, 8> keys : {std::array<int, 8>{0, 0, 0, 0, 0, 0, 0, 0}, std::array<int, 8>{2, 1, 0, 0, 0, 0, 0, 0}}) {
        SceneHarness fresh;
        PingXiArea a(fresh);
        a.keys(keys);
        // Hidden first, so that finding them shown afterwards can only be start-up's work.
        for (SceneObject* button : a.main.features)
            button->set_active(false);
        a.begin();
        for (std::size_t i = 0; i < a.main.features.size(); ++i)
            EXPECT_TRUE(a.main.features[i]->active_self()) << i;
    }
}

TEST_F(TandroPingXiTest, MissionFourDoneAtStartUpGivesItsSecondItem)
{
    area.keys({2, 2, 2, 2, 0, 0, 0, 0});
    area.begin();
    EXPECT_TRUE(area.items[6].Get);
    EXPECT_EQ(h.key(area.items[6].ID), 1);
    // Mission 4 gives two items, number 1 before its puzzle and number 6 after its question.
    // Start-up makes up only for the second.
    EXPECT_FALSE(area.items[1].Get) << "only the item the save has no column for";
}

TEST_F(TandroPingXiTest, TheOpeningRepliesToTheAnswerAndEndsWithTheFirstLandmark)
{
    struct Case {
        int answer;
        const char* reply;
    };
    // Answers 2 and 3 share one reply from row 1 of the story table, while answer 1 stays in row
    // 0. After the reply the branches join again at "N>0-6".
    for (const Case c : {Case{1, "N>0-4"}, Case{2, "N>1-4"}, Case{3, "N>1-4"}}) {
        SceneHarness fresh;
        PingXiArea a(fresh);
        a.begin();
        EXPECT_EQ(fresh.key(ProgressKeys::NorTalking), 1);
        EXPECT_TRUE(a.main.chat_window.active_self());
        fresh.run_for(2.5f);
        EXPECT_TRUE(a.main.chat.IsWaitingForNext) << "question 2";
        EXPECT_EQ(a.main.chat.Answer_text[1]->text(), "是");
        a.answer(c.answer);
        fresh.run_for(0.75f);
        EXPECT_EQ(a.main.last_chat_row(), c.reply);
        // The landmark belongs to the end of the opening and must not appear along with the reply.
        EXPECT_FALSE(a.shown(0));
        fresh.run_for(4.5f);
        EXPECT_EQ(a.main.last_chat_row(), "N>0-6");
        EXPECT_FALSE(a.main.chat_window.active_self());
        EXPECT_TRUE(a.main.title_box.active_self());
        EXPECT_EQ(a.main.said(), "2-1");
        EXPECT_TRUE(a.shown(0));
        EXPECT_EQ(fresh.key(ProgressKeys::NorTalking), 0);
    }
}

TEST_F(TandroPingXiTest, ATapWithinReachOnItsOwnButtonStartsTheMissionInTheSameFrame)
{
    area.keys({2, 2, 2, 2, 0, 0, 0, 0});
    area.begin();
    // The cafe's mission still waits for its sign, the guide silent: no lock here.
    h.prefs().set_int(ProgressKeys::InMission1, 1);
    // Landmarks count from 0 here, so button 4 starts mission 5. No time is run afterwards: the
    // keys, the sequence and the first chat line must all be there from the tap itself.
    area.start(4);
    EXPECT_EQ(h.key(ProgressKeys::InMission2), 1);
    EXPECT_EQ(h.key("MissionPingXi05"), 1);
    EXPECT_TRUE(area.controller.is_sequence_running("MissionPingXi05"));
    // With its collider off, the button cannot be hit a second time while the mission runs.
    EXPECT_FALSE(area.start_buttons[4]->get_component<Collider>()->enabled());
    EXPECT_EQ(area.main.last_chat_row(), "N>17-1");
}

TEST_F(TandroPingXiTest, FromTwelveAlongTheGroundTheGuideSaysItIsTooFar)
{
    area.keys({2, 2, 2, 2, 0, 0, 0, 0});
    area.begin();
    // Closed beforehand, so that an open box after the tap is the answer to the tap.
    area.main.title_box.set_active(false);
    area.landmarks[4]->set_active(true);
    h.frame();
    area.main.open_panel_of(*area.landmarks[4]);
    // Moves the player 12 units along z, with no difference in height. The panel is already open,
    // so the tap still lands on the button and only the distance can refuse it.
    area.main.player.transform().set_position(area.landmarks[4]->transform().position() + Vec3{0.0f, 0.0f, 12.0f});
    h.tap(area.main.pixel_of(*area.start_buttons[4]));
    EXPECT_TRUE(area.main.title_box.active_self());
    EXPECT_EQ(area.main.said(), "2-5");
    EXPECT_EQ(h.key("MissionPingXi05"), 0);
    EXPECT_EQ(h.key(ProgressKeys::InMission2), 0);
}

// Each case leaves one reason to refuse the tap. The player stands beside the landmark and its
// panel is open, so neither distance nor a hidden button can be the cause.
TEST_F(TandroPingXiTest, TapsThatAreNotThisAreasOwnStartNothing)
{
    struct Case {
        const char* name;
        int landmark;
        bool map_shown;
        int in_mission1;
    };
    const Case cases[] = {
        {"a button whose tag names no sequence", 8, true, 0},
        {"while the map view is not shown", 4, false, 0},
        {"while the guide talks in a main-area mission", 4, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneHarness fresh;
        PingXiArea a(fresh);
        a.keys({2, 2, 2, 2, 0, 0, 0, 0});
        a.begin();
        fresh.prefs().set_int(ProgressKeys::InMission1, c.in_mission1);
        // Follows in_mission1 because that key alone does not lock the area; the guide has to be
        // talking as well.
        fresh.prefs().set_int(ProgressKeys::NorTalking, c.in_mission1);
        a.stand_by(c.landmark);
        a.landmarks[c.landmark]->set_active(true);
        fresh.frame();
        a.main.open_panel_of(*a.landmarks[c.landmark]);
        // Switched off only after the panel has been opened, as the last change before the tap.
        a.map_view.set_active(c.map_shown);
        fresh.tap(a.main.pixel_of(*a.start_buttons[c.landmark]));
        EXPECT_EQ(fresh.key(ProgressKeys::InMission2), 0);
        EXPECT_EQ(fresh.key("MissionPingXi05"), 0);
        EXPECT_EQ(fresh.key("PingXiEnd"), 0);
        EXPECT_TRUE(a.start_buttons[c.landmark]->get_component<Collider>()->enabled());
    }
}

TEST_F(TandroPingXiTest, TheMainAreasButtonsAreLeftToItsController)
{
    h.prefs().set_int("MissionTutorial1", 2);
    h.prefs().set_int("MissionTutorial2", 2);
    area.keys({2, 0, 0, 0, 0, 0, 0, 0});
    area.begin();
    area.main.title_box.set_active(false);
    area.main.landmarks[2]->set_active(true);
    h.frame();
    area.main.open_panel(2);
    // Away from the Pingxi landmarks, so a Pingxi controller that took this tap for its own would
    // open the title box with its too-far line.
    area.main.player.transform().set_position({200.0f, 0.0f, 0.0f});
    h.tap(area.main.pixel_of(*area.main.start_buttons[2]));
    EXPECT_FALSE(area.main.title_box.active_self()) << "no too-far line from the Pingxi controller";
    EXPECT_EQ(h.key(ProgressKeys::InMission2), 0);
}

TEST_F(TandroPingXiTest, MissionTwoTalksWaitsForThePuzzleThenClosesAndUploads)
{
    area.keys({2, 0, 0, 0, 0, 0, 0, 0});
    area.begin();
    area.start(1);
    // The pauses after the eight intro lines, 12.5 s in all. The checks lie at 12.25 s, when the
    // last line is still up, and at 12.75 s, when the chat has closed.
    const float intro = 1 + 1 + 2 + 1 + 1 + 2 + 2 + 2.5f;
    h.run_for(intro - 0.25f);
    EXPECT_EQ(area.main.last_chat_row(), "N>9-8");
    EXPECT_TRUE(area.main.chat_window.active_self());
    h.run_for(0.5f);
    EXPECT_FALSE(area.main.chat_window.active_self());
    EXPECT_EQ(h.key(ProgressKeys::NorTalking), 0);
    EXPECT_FALSE(area.folder.active_self()) << "its item comes from the AR search";

    // The bag is open when the mission key turns to 2, as it is when a puzzle is solved in it; the
    // sequence must wait until it is closed before it goes on.
    area.folder.set_active(true);
    solve(2);
    h.run_for(2.0f);
    EXPECT_FALSE(area.uploaded_done(2)) << "the bag is still open";
    area.folder.set_active(false);
    h.frames(2);
    // The upload comes before the closing lines, so a run that ends during them has already saved
    // the mission.
    EXPECT_TRUE(area.uploaded_done(2)) << "saved as soon as it is done";
    EXPECT_TRUE(area.main.title_box.active_self());
    EXPECT_EQ(h.key(ProgressKeys::NorTalking), 1);
    h.run_for(4.5f);
    EXPECT_EQ(h.key(ProgressKeys::NorTalking), 0);
    EXPECT_EQ(area.main.said(), "10-4");
    h.run_for(1.5f);
    EXPECT_TRUE(area.shown(2));
    EXPECT_EQ(h.key(ProgressKeys::InMission2), 0);
    EXPECT_FALSE(area.controller.is_sequence_running("MissionPingXi02"));
}

TEST_F(TandroPingXiTest, MissionOneWaitsForItsPuzzleThenForTheSearch)
{
    area.keys({0, 0, 0, 0, 0, 0, 0, 0});
    area.begin();
    // The opening stopped after its first line, its landmark shown.
    area.controller.stop_all_sequences();
    area.start(0);
    h.run_for(7.75f);
    EXPECT_EQ(chat_rows(), (std::vector<std::string>{"N>0-1", "N>4-1", "N>4-2", "4-3", "4-4", "4-5", "4-6"}));
    ASSERT_TRUE(area.main.chat.IsWaitingForNext) << "question 3";
    area.answer(2);
    EXPECT_EQ(area.main.last_chat_row(), "N>5-2") << "the answer's own reply";
    h.run_for(2.25f);
    EXPECT_TRUE(area.items[0].Get);
    EXPECT_TRUE(area.folder.active_self());
    // Marks the item's puzzle as solved while the mission's own key is still 1. That opens the
    // search but does not end the mission; solve(1) below does.
    h.prefs().set_int(ProgressKeys::ItemComplete(area.items[0].ID), 1);
    // Hidden so that the sequence itself has to bring the button back when the bag closes.
    area.main.features[2]->set_active(false);
    area.folder.set_active(false);
    h.frames(2);
    EXPECT_TRUE(area.main.features[2]->active_self()) << "the way to the search is shown";
    EXPECT_TRUE(area.main.features[2]->get_component<Animator>()->enabled());
    EXPECT_FALSE(area.main.chat_window.active_self());
    solve(1);
    h.frames(2);
    EXPECT_TRUE(area.main.chat_window.active_self());
    EXPECT_TRUE(area.uploaded_done(1));
    h.run_for(5.25f);
    EXPECT_EQ(area.main.said(), "8-1");
    EXPECT_TRUE(area.shown(1));
    EXPECT_EQ(h.key(ProgressKeys::InMission2), 0);
}

TEST_F(TandroPingXiTest, MissionFourRepliesByTheAnswerAndGivesBothItems)
{
    struct Case {
        int answer;
        std::vector<std::string> after_question;
    };
    const Case cases[] = {
        {1, {"N>14-4", "N>14-5", "N>14-6", "N>14-7"}},
        {2, {"N>15-4", "N>14-6", "N>14-7"}},
        {3, {"N>15-4", "N>14-6", "N>14-7"}},
    };
    for (const Case& c : cases) {
        SceneHarness fresh;
        PingXiArea a(fresh);
        a.keys({2, 2, 2, 1, 0, 0, 0, 0});
        a.begin(); // restarts mission 4 from its first step
        EXPECT_EQ(a.main.last_chat_row(), "N>13-1");
        fresh.run_for(9.25f);
        EXPECT_TRUE(a.items[1].Get);
        EXPECT_TRUE(a.folder.active_self());
        fresh.prefs().set_int("MissionPingXi04", 2);
        a.folder.set_active(false);
        fresh.run_for(3.25f);
        ASSERT_TRUE(a.main.chat.IsWaitingForNext);
        // Counts the rows up to the question, so that only what is said after the answer is
        // compared. The loop below also skips rows without the "N>" mark, which are not the
        // guide's lines.
        const std::size_t asked = [&] {
            std::size_t n = 0;
            while (a.main.chat_row(static_cast<int>(n) + 1) != "<no row>")
                ++n;
            return n;
        }();
        a.answer(c.answer);
        fresh.run_for(12.0f);
        std::vector<std::string> said;
        for (std::size_t n = asked + 1; a.main.chat_row(static_cast<int>(n)) != "<no row>"; ++n)
            if (a.main.chat_row(static_cast<int>(n)).rfind("N>", 0) == 0)
                said.push_back(a.main.chat_row(static_cast<int>(n)));
        EXPECT_EQ(said, c.after_question) << c.answer;
        EXPECT_TRUE(a.items[6].Get);
        EXPECT_FALSE(a.main.chat_window.active_self());
        fresh.run_for(12.0f);
        EXPECT_TRUE(a.shown(4));
        EXPECT_EQ(fresh.key(ProgressKeys::InMission2), 0);
        EXPECT_EQ(fresh.key(ProgressKeys::NorTalking), 0);
    }
}

TEST_F(TandroPingXiTest, TheLastMissionEndsInTheChatThenNorsFarewellAndTheEndCard)
{
    // The last mission is saved as running, so begin resumes its sequence without a tap.
    area.keys({2, 2, 2, 2, 2, 2, 2, 1});
    area.begin();
    EXPECT_EQ(h.key(ProgressKeys::InMission2), 1);
    h.run_for(12.25f);
    EXPECT_TRUE(area.items[5].Get);
    solve(8);
    // Value 2 stands for the letter's sentence being finished, which the end card needs in
    // addition to the mission key.
    h.prefs().set_int(ProgressKeys::ItemComplete(area.items[5].ID), 2);
    area.folder.set_active(false);
    h.run_for(8.5f);
    EXPECT_EQ(h.key(ProgressKeys::InMission2), 0);
    EXPECT_TRUE(area.uploaded_done(8));
    // The farewell follows the mission's last line at once.
    const std::vector<std::string> rows = chat_rows();
    const auto last = std::find(rows.begin(), rows.end(), "N>24-4");
    // Stops the test if the line was never spoken; the range built from last would be empty and
    // tell nothing.
    ASSERT_NE(last, rows.end());
    // Two rows exactly: the farewell's first line follows the mission's last, with no other line
    // between them and no second farewell line yet.
    EXPECT_EQ(std::vector<std::string>(last, rows.end()), (std::vector<std::string>{"N>24-4", "N>30-1"}));
    EXPECT_FALSE(area.end_card.active_self());
    h.run_for(13.0f);
    EXPECT_EQ(area.main.last_chat_row(), "N>30-4");
    EXPECT_FALSE(area.main.chat_window.active_self());
    EXPECT_TRUE(area.end_card.active_self());
    EXPECT_EQ(h.key(ProgressKeys::PingXiStoryEnd), 1);
    EXPECT_EQ(h.key(ProgressKeys::NorTalking), 0);
}

// A run stopped after the last mission but before the end card plays the
// farewell at the next start; one that showed the card does not again. A
// story finished on another device (the cloud brings the mailbox's first
// answer and its photograph) shows the card too.
TEST_F(TandroPingXiTest, AStartAfterTheLastMissionPlaysTheFarewellUntilTheCardWasShown)
{
    const struct {
        const char* name;
        int seen;
        int letter;
        int photograph;
        bool card;
    } cases[] = {
        {"stopped before the card", 0, 2, 1, true},
        {"the card was shown", 1, 2, 1, false},
        {"finished on another device", 0, 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneHarness fresh;
        PingXiArea a{fresh};
        a.keys({2, 2, 2, 2, 2, 2, 2, 2});
        fresh.prefs().set_int(ProgressKeys::ItemComplete(a.items[5].ID), c.letter);
        fresh.prefs().set_int(ProgressKeys::PolaroidPingXi(8), c.photograph);
        fresh.prefs().set_int(ProgressKeys::PingXiStoryEnd, c.seen);
        a.begin();
        // Long enough for the whole farewell, so a card still closed afterwards is being held back
        // and not just late.
        fresh.run_for(14.0f);
        EXPECT_EQ(a.end_card.active_self(), c.card);
        // The farewell depends on the seen key alone: its last line must be the latest row when
        // seen is 0 and must not be when it is 1.
        EXPECT_EQ(a.main.last_chat_row() == "N>30-4", c.seen == 0) << a.main.last_chat_row();
        EXPECT_EQ(fresh.key(ProgressKeys::PingXiStoryEnd), 1);
    }
}

// The mission is done at the mailbox's first answer; the end card waits for
// the letter's sentence, and the title box says what is left to do.
TEST_F(TandroPingXiTest, TheEndCardWaitsForTheLettersSentence)
{
    area.keys({2, 2, 2, 2, 2, 2, 2, 2});
    // Only the first answer is recorded and no photograph key is set. That sets this apart from
    // the story finished on another device, where the same value 1 together with the photograph
    // shows the card.
    h.prefs().set_int(ProgressKeys::ItemComplete(area.items[5].ID), 1);
    area.begin();
    h.run_for(14.0f);
    EXPECT_FALSE(area.end_card.active_self());
    EXPECT_TRUE(area.main.title_box.active_self());
    EXPECT_EQ(area.main.said(), "32-1");
    EXPECT_EQ(h.key(ProgressKeys::PingXiStoryEnd), 0);
    // The sentence arrives while the farewell sequence is already waiting, so the card must follow
    // without another start.
    h.prefs().set_int(ProgressKeys::ItemComplete(area.items[5].ID), 2);
    h.run_for(0.5f);
    EXPECT_TRUE(area.end_card.active_self());
    EXPECT_EQ(h.key(ProgressKeys::PingXiStoryEnd), 1);
}

// The walk's time is what was played in the area until the last mission,
// kept across runs in whole seconds.
TEST_F(TandroPingXiTest, TheWalkIsTimedUntilTheLastMissionIsDone)
{
    h.prefs().set_int(ProgressKeys::PingXiWalkSeconds, 100);
    area.keys({2, 2, 2, 2, 0, 0, 0, 0});
    area.begin();
    h.run_for(21.0f);
    // 100 s were saved before and 21 s have been played, yet 120 is expected and not 121: the
    // stored value may lag a little behind the time played.
    EXPECT_EQ(h.key(ProgressKeys::PingXiWalkSeconds), 120);
    // Finishes the missions during the run, without another begin, so the clock has to look at the
    // keys while it counts.
    area.keys({2, 2, 2, 2, 2, 2, 2, 2});
    h.run_for(21.0f);
    EXPECT_EQ(h.key(ProgressKeys::PingXiWalkSeconds), 120);
}

// Missions 5 to 7 share one course: intro lines, an item, the puzzle in the bag, closing titles, a
// new landmark. Each case holds what differs between them.
struct PatternCase {
    int mission;
    int intro_row;
    std::vector<const char*> kinds; // "N>" or "" per intro line
    int item;
    const char* last_title;
    int landmark;
};

TEST_F(TandroPingXiTest, MissionsFiveToSevenFollowTheirParameters)
{
    const PatternCase cases[] = {
        {5, 17, {"N>", "N>", "N>", "N>", "N>", "N>"}, 2, "18-6", 5},
        {6, 19, {"N>", "N>", "N>", "N>", "N>", "N>", "N>"}, 3, "20-6", 6},
        {7, 21, {"N>", "N>", "N>", "N>", "", "", ""}, 4, "22-6", 7},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.mission);
        SceneHarness fresh;
        PingXiArea a(fresh);
        std::array<int, 8> states{2, 2, 2, 2, 2, 2, 2, 0};
        // Leaves the tested mission running with all later ones untouched; for mission 5 the
        // states become 2, 2, 2, 2, 1, 0, 0, 0.
        for (int n = c.mission; n <= 8; ++n)
            states[n - 1] = n == c.mission ? 1 : 0;
        a.keys(states);
        a.begin();
        // Two seconds for each intro line and a little over: six lines make 12.25 s, seven make
        // 14.25 s.
        fresh.run_for(2.0f * static_cast<float>(c.kinds.size()) + 0.25f);
        // The expected text is put together from mark, row and position, so the first line of
        // mission 5 is "N>17-1".
        for (std::size_t i = 0; i < c.kinds.size(); ++i)
            EXPECT_EQ(a.main.chat_row(static_cast<int>(i) + 1),
                std::string(c.kinds[i]) + std::to_string(c.intro_row) + "-" + std::to_string(i + 1));
        EXPECT_TRUE(a.items[c.item].Get);
        EXPECT_TRUE(a.folder.active_self());
        fresh.prefs().set_int("MissionPingXi0" + std::to_string(c.mission), 2);
        a.folder.set_active(false);
        fresh.run_for(13.0f);
        EXPECT_EQ(a.main.title_text.text(), c.last_title);
        EXPECT_TRUE(a.shown(c.landmark));
        EXPECT_EQ(fresh.key(ProgressKeys::InMission2), 0);
    }
}

} // namespace
} // namespace pingxi
