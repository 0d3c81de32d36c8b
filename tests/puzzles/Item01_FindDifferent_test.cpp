/*
 * Plays a five-stage find-the-difference puzzle frame by frame and checks its panels, status lines
 * and saved keys. Each test builds a fresh scene, writes any earlier progress into the
 * preferences, and only then runs the first frame, on which the puzzle picks its opening state.
 * Taps are direct calls to the puzzle, while time passes only through the harness's frames, so the
 * timing checks count frames exactly. Status text and the solved view follow a change of state on
 * a later frame, which is why many checks run one more frame first.
 */
#include "puzzles/Item01_FindDifferent.h"

#include "collection/Item.h"
#include "collection/Polaroid.h"
#include "platform/pref_store.h"
#include "platform/random_source.h"
#include "platform/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "state/ProgressKeys.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace pingxi {
namespace {

using testing::SceneHarness;

// Sizes the loops and arrays here, but the answer list and the expected "/5" texts are written out
// for five stages and have to change with it.
constexpr int stages = Item01_FindDifferent::stage_count;
// One transition at 1/32 s a frame.
constexpr int transition_frames = 32;
// Ten seconds at 32 frames a second.
constexpr int lock_frames = 320;

// Hands the object back so that a reference member can be bound to it and hidden in one
// initialiser.
SceneObject& hidden(SceneObject& object)
{
    object.set_active(false);
    return object;
}

// The puzzle panel inside the item's file: the board with a backdrop, the
// stage picture, one hidden group of tap targets per stage and the status
// lines, the solved view, the glitch cover and the lock cover.
struct FindDifferentScene {
    FindDifferentScene()
    {
        item.ID = "Item_Photo";
        photo.ID = "Polaroid_01_PingXi";
        puzzle.Item = &item;
        puzzle.GetPolaroid = &photo;
        puzzle.Complete_Obj = {&board, &solved};
        // Six backdrops for five stages: the index is the number of stages done, 0 to 5.
        for (auto& backdrop : backdrops)
            puzzle.BG.push_back(&backdrop);
        puzzle.BG_UI = &h.world().create("BG", &board).add_component<Image>();
        puzzle.MissionImage_UI = &h.world().create("MissionImage", &board).add_component<Image>();
        for (int n = 0; n < stages; ++n) {
            puzzle.MissionImage.push_back(&pictures[n]);
            puzzle.MissionObj.push_back(&hidden(h.world().create("Targets" + std::to_string(n), &board)));
        }
        // Differences to find in each stage, by stage index. Stage 0 needs 4, hence the "/4" in
        // the expected texts, and finish_stage() taps this many times.
        puzzle.Mission_Answer = {4, 2, 3, 1, 2};
        for (int line = 0; line < 4; ++line)
            puzzle.State_txt.push_back(&h.world().create("State" + std::to_string(line), &board).add_component<Text>());
        puzzle.GlitchCam = &glitch;
        puzzle.LockObj = &lock;
    }

    // Writes the saved key directly, bypassing the puzzle. Before the first frame this stands for
    // earlier progress; later it changes what the next draw may pick.
    void stage_key(int n, int value) { h.prefs().set_int(ProgressKeys::ItemStage(item.ID, n), value); }
    int completion() { return h.key(ProgressKeys::ItemComplete(item.ID)); }
    std::string line(int n) const { return puzzle.State_txt[n]->shown(); }

    // The stage whose tap targets are shown, -1 for none; more than one shown is a fault.
    int shown_stage() const
    {
        int found = -1;
        for (int n = 0; n < stages; ++n) {
            if (puzzle.MissionObj[n]->active_self()) {
                EXPECT_EQ(found, -1) << "two stages shown";
                found = n;
            }
        }
        return found;
    }

    // Taps every difference of the shown stage and waits out the transition.
    void finish_stage()
    {
        // Read before tapping, because the transition replaces the shown stage. The check below
        // keeps -1 from being used as an index, but it leaves only this helper, not the calling
        // test.
        const int stage = shown_stage();
        ASSERT_NE(stage, -1);
        for (int tap = 0; tap < puzzle.Mission_Answer[stage]; ++tap)
            puzzle.RightCheck();
        h.frames(transition_frames);
    }

    // The order of members matters: the harness must exist before the references below create
    // objects in its world, and the panel before its children and the puzzle component.
    SceneHarness h;
    Item item;
    Polaroid photo;
    std::array<Sprite, 6> backdrops;
    std::array<Sprite, stages> pictures;
    SceneObject& panel = h.world().create("FindDifferent");
    SceneObject& board = h.world().create("Board", &panel);
    SceneObject& solved = hidden(h.world().create("Solved", &panel));
    SceneObject& glitch = hidden(h.world().create("GlitchCam", &panel));
    SceneObject& lock = hidden(h.world().create("Lock", &panel));
    Item01_FindDifferent& puzzle = panel.add_component<Item01_FindDifferent>();
};

TEST(Item01_FindDifferent, FreshPuzzleOpensOnStageZeroWhateverTheDrawWouldGive)
{
    // A seed whose first draw is not stage 0.
    std::uint32_t seed = 1;
    // With such a seed, a puzzle that drew its opening stage at random would not show stage 0, so
    // the test cannot pass by luck.
    while (RandomSource(seed).range(0, stages) == 0)
        ++seed;
    FindDifferentScene s;
    s.h.world().random().seed(seed);
    s.h.frame();
    EXPECT_EQ(s.shown_stage(), 0);
    EXPECT_EQ(s.puzzle.MissionImage_UI->sprite, &s.pictures[0]);
    EXPECT_TRUE(s.board.active_self());
    EXPECT_FALSE(s.solved.active_self());
    EXPECT_EQ(s.line(0), ">點出與現實不同的地方 (0/4)_");
    EXPECT_EQ(s.line(1), ">找到 0/5 處不同_");
    EXPECT_EQ(s.line(2), ">錯誤 0/3 次_");
    EXPECT_EQ(s.line(3), "0");
}

TEST(Item01_FindDifferent, RestartCountsStagesDoneAndOpensAStageNotDone)
{
    std::set<int> opened;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        FindDifferentScene s;
        s.stage_key(0, 1);
        s.stage_key(3, 1);
        s.stage_key(4, 2); // only 1 means done
        s.h.world().random().seed(seed);
        s.h.frame();
        EXPECT_EQ(s.puzzle.State[1], 2);
        EXPECT_EQ(s.puzzle.BG_UI->sprite, &s.backdrops[2]);
        EXPECT_EQ(s.line(1), ">找到 2/5 處不同_");
        const int stage = s.shown_stage();
        // Stages 0 and 3 are done. Stage 4 holds 2, so it is left out of the count and can still
        // be drawn.
        EXPECT_TRUE(stage == 1 || stage == 2 || stage == 4) << stage;
        if (stage != -1) {
            EXPECT_EQ(s.puzzle.MissionImage_UI->sprite, &s.pictures[stage]);
        }
        opened.insert(stage);
    }
    EXPECT_GT(opened.size(), 1u) << "the stage is drawn, not fixed";
}

TEST(Item01_FindDifferent, StatusLineCountsTheDifferencesFound)
{
    FindDifferentScene s;
    s.h.frame();
    s.puzzle.RightCheck();
    s.puzzle.RightCheck();
    s.h.frame();
    EXPECT_EQ(s.line(0), ">點出與現實不同的地方 (2/4)_");
    EXPECT_FALSE(s.glitch.active_self());
}

TEST(Item01_FindDifferent, StageEndsWithAOneSecondTransitionThatLateTapsDoNotRestart)
{
    FindDifferentScene s;
    s.h.frame();
    for (int tap = 0; tap < 4; ++tap)
        s.puzzle.RightCheck();
    // Half the transition, 16 frames. The late tap then leaves the count at 4, and 15 more frames
    // make 31 with stage 0 still shown. Frame 32 ends it; had the tap restarted the second, the
    // glitch cover would still be up.
    s.h.frames(transition_frames / 2);
    EXPECT_TRUE(s.glitch.active_self());
    s.puzzle.RightCheck();
    EXPECT_EQ(s.puzzle.State[0], 4);
    s.h.frames(transition_frames / 2 - 1);
    EXPECT_EQ(s.shown_stage(), 0);
    s.h.frame();
    EXPECT_FALSE(s.glitch.active_self());
    EXPECT_EQ(s.h.key(ProgressKeys::ItemStage(s.item.ID, 0)), 1);
    EXPECT_EQ(s.puzzle.State[0], 0);
    EXPECT_EQ(s.puzzle.State[1], 1);
    const int next = s.shown_stage();
    EXPECT_NE(next, 0);
    EXPECT_NE(next, -1);
    s.h.frame();
    EXPECT_EQ(s.puzzle.BG_UI->sprite, &s.backdrops[1]);
}

TEST(Item01_FindDifferent, ThirdWrongTapLocksForTenSeconds)
{
    FindDifferentScene s;
    s.h.frame();
    s.puzzle.ErrorCheck();
    s.puzzle.ErrorCheck();
    s.h.frame();
    EXPECT_FALSE(s.lock.active_self());
    EXPECT_EQ(s.line(2), ">錯誤 2/3 次_");
    s.puzzle.ErrorCheck();
    // The lock shows within the tap itself, before any frame runs.
    EXPECT_TRUE(s.lock.active_self());
    s.h.frame();
    EXPECT_EQ(s.line(2), ">錯誤 3/3 次_");
    // One frame has taken 1/32 s, and a display that cut 9.97 down to 9 would fail here.
    EXPECT_EQ(s.line(3), "10");
    // 1 + 318 = 319 frames, one short of the ten seconds.
    s.h.frames(lock_frames - 2);
    EXPECT_TRUE(s.lock.active_self());
    s.h.frame();
    EXPECT_FALSE(s.lock.active_self());
    EXPECT_EQ(s.puzzle.State[2], 0);
    s.h.frame();
    EXPECT_EQ(s.line(2), ">錯誤 0/3 次_");
    EXPECT_EQ(s.line(3), "0");
}

TEST(Item01_FindDifferent, WrongTapWhileLockedRestartsTheTenSeconds)
{
    FindDifferentScene s;
    s.h.frame();
    for (int tap = 0; tap < 3; ++tap)
        s.puzzle.ErrorCheck();
    s.h.frames(lock_frames / 2);
    // The first lock has 160 frames left here. The tap still counts, giving 4/3, and the lock must
    // hold for 319 more frames and open on the 320th.
    s.puzzle.ErrorCheck();
    s.h.frame();
    EXPECT_EQ(s.line(2), ">錯誤 4/3 次_");
    s.h.frames(lock_frames - 2);
    EXPECT_TRUE(s.lock.active_self());
    s.h.frame();
    EXPECT_FALSE(s.lock.active_self());
}

TEST(Item01_FindDifferent, FifthStageSolvesThePuzzleOnTheNextFrame)
{
    FindDifferentScene s;
    s.h.frame();
    std::set<int> played;
    for (int n = 0; n < stages; ++n) {
        played.insert(s.shown_stage());
        s.finish_stage();
    }
    // Five rounds giving five different stages means none was repeated.
    EXPECT_EQ(played, (std::set<int>{0, 1, 2, 3, 4}));
    for (int n = 0; n < stages; ++n)
        EXPECT_EQ(s.h.key(ProgressKeys::ItemStage(s.item.ID, n)), 1) << n;
    EXPECT_EQ(s.shown_stage(), -1);
    EXPECT_TRUE(s.board.active_self());
    // With the last transition over, no stage is shown but the board stays up and nothing is saved
    // as complete until the next frame.
    EXPECT_EQ(s.completion(), 0);

    s.h.frame();
    EXPECT_FALSE(s.board.active_self());
    EXPECT_TRUE(s.solved.active_self());
    EXPECT_EQ(s.completion(), 1);
    EXPECT_TRUE(s.photo.Get);
    EXPECT_EQ(s.h.key(s.photo.ID), 1);
    EXPECT_EQ(s.puzzle.BG_UI->sprite, &s.backdrops[5]);
    EXPECT_EQ(s.line(1), ">找到 5/5 處不同_");
    // This puzzle has no mission key.
    EXPECT_EQ(s.h.key(ProgressKeys::MissionPingXi(1)), 0);
    EXPECT_EQ(s.h.key(ProgressKeys::MissionTutorial2), 0);
}

TEST(Item01_FindDifferent, SolvedPuzzleOpensSolvedAndDrawsNoStage)
{
    FindDifferentScene s;
    // The completion key decides this case: the same stage keys without it lead to a count of 5
    // and a fresh solve in the next test.
    s.h.prefs().set_int(ProgressKeys::ItemComplete(s.item.ID), 1);
    for (int n = 0; n < stages; ++n)
        s.stage_key(n, 1);
    s.h.frame();
    EXPECT_FALSE(s.board.active_self());
    EXPECT_TRUE(s.solved.active_self());
    EXPECT_EQ(s.shown_stage(), -1);
    EXPECT_EQ(s.puzzle.MissionImage_UI->sprite, nullptr);
    EXPECT_EQ(s.puzzle.State[1], 0) << "a solved puzzle does not count its stages";
    EXPECT_FALSE(s.photo.Get) << "solving again earns nothing";
}

TEST(Item01_FindDifferent, EveryStageDoneButUnsolvedSolvesOnTheFirstFrame)
{
    FindDifferentScene s;
    for (int n = 0; n < stages; ++n)
        s.stage_key(n, 1);
    s.h.frame();
    EXPECT_EQ(s.shown_stage(), -1);
    EXPECT_EQ(s.puzzle.MissionImage_UI->sprite, nullptr);
    EXPECT_EQ(s.puzzle.State[1], 5);
    EXPECT_EQ(s.completion(), 1);
    EXPECT_TRUE(s.solved.active_self());
}

// Another copy of the panel, or a restore, may mark stages done while this
// one plays; its next draw must pick among what is left, or end.
TEST(Item01_FindDifferent, StageKeysChangedWhilePlayingBoundTheNextDraw)
{
    struct Case {
        std::vector<int> done_elsewhere;
        std::set<int> next; // empty: none left, solved
    };
    // Stage 0 is missing from the lists because it is the one being played. With 1 and 2 marked
    // elsewhere, finishing it leaves 3 and 4.
    const Case cases[] = {
        {{1, 2}, {3, 4}},
        {{1, 2, 4}, {3}},
        {{1, 2, 3, 4}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.done_elsewhere.size());
        FindDifferentScene s;
        s.h.frame();
        for (int n : c.done_elsewhere)
            s.stage_key(n, 1);
        s.finish_stage();
        if (c.next.empty()) {
            EXPECT_EQ(s.shown_stage(), -1);
            // With nothing left to draw the count goes to 5, although only one stage was finished
            // here.
            EXPECT_EQ(s.puzzle.State[1], 5);
            s.h.frame();
            EXPECT_EQ(s.completion(), 1);
        } else {
            EXPECT_TRUE(c.next.count(s.shown_stage())) << s.shown_stage();
            // While stages remain, the count covers only those finished in this panel: with 1 and
            // 2 marked elsewhere three keys are set, yet it reads 1.
            EXPECT_EQ(s.puzzle.State[1], 1);
            s.h.frame();
            EXPECT_EQ(s.completion(), 0);
        }
    }
}

} // namespace
} // namespace pingxi
