/*
 * Plays a fifteen-clip tile puzzle and checks which turn patterns solve it, what solving writes,
 * and how a clip turns. Each case works on its own UsbScene: taps go through TransClip, frames
 * pass, and only then are the saved keys, the vibration count, the two views or a clip's angle
 * read. A saved completion has to be in place before the first frame. Clip numbers count from 1,
 * while the lists of clips and taps count from 0.
 */
#include "puzzles/Item01_USB.h"

#include "collection/Item.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "state/ProgressKeys.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace pingxi {
namespace {

using testing::SceneHarness;

constexpr int clips = Item01_USB::clip_count;
// A quarter turn takes 0.1 s: four frames see it through.
constexpr int turn_frames = 4;
// The fewest taps that give each clip an accepted state (clip 11: untested).
constexpr std::array<int, clips> solution = {1, 1, 3, 0, 3, 0, 1, 0, 1, 3, 0, 2, 2, 1, 2};

SceneObject& hidden_usb_part(SceneObject& object)
{
    object.set_active(false);
    return object;
}

// The connector drawing in the tutorial item's file: fifteen clip tiles on
// the board, the solved view and the file's back control.
struct UsbScene {
    // The members below are built before this body runs, h first, because the objects are created
    // in its world. The body only wires them together.
    UsbScene()
    {
        item.ID = "Item_USB";
        puzzle.Item = &item;
        puzzle.USB_Obj = {&board, &solved};
        // Pushed in order, so clip n sits at index n - 1.
        for (int n = 1; n <= clips; ++n)
            puzzle.USB_Clip.push_back(&h.world().create("Clip" + std::to_string(n), &board));
        puzzle.FileBack = &h.world().create("FileBack", &panel);
    }

    // Gives each clip its number of taps, a turn's time apart on the same clip.
    void tap(const std::array<int, clips>& taps)
    {
        // Round r taps each clip that needs more than r taps and then waits out the turn, so a
        // clip with 3 taps is touched in rounds 0, 1 and 2. Counts above 4 would be cut off.
        for (int round = 0; round < 4; ++round) {
            for (int clip = 0; clip < clips; ++clip)
                if (taps[clip] > round)
                    puzzle.TransClip(clip + 1);
            h.frames(turn_frames);
        }
    }

    int completion() { return h.key(ProgressKeys::ItemComplete(item.ID)); }
    int vibrations() { return h.world().device().vibration_count(); }

    SceneHarness h;
    Item item;
    SceneObject& panel = h.world().create("USB");
    SceneObject& board = h.world().create("Board", &panel);
    SceneObject& solved = hidden_usb_part(h.world().create("Solved", &panel));
    Item01_USB& puzzle = panel.add_component<Item01_USB>();
};

TEST(Item01_USB, PatternAcceptsEachClipsStatesAndIgnoresClip11)
{
    struct Case {
        int clip;
        int taps;
        bool solved;
    };
    const Case cases[] = {
        {11, 0, true}, {11, 1, true}, {11, 2, true}, {11, 3, true},
        {2, 1, true}, {2, 2, false}, {2, 3, true}, {2, 0, false},
        {4, 0, true}, {4, 1, false}, {4, 2, true},
        {1, 1, true}, {1, 3, false},
        {3, 3, true}, {3, 1, false},
        {12, 2, true}, {12, 0, false},
        {15, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("clip " + std::to_string(c.clip) + " after " + std::to_string(c.taps) + " taps");
        UsbScene s;
        std::array<int, clips> taps = solution;
        // Only one clip departs from the solution, so the outcome hangs on that clip. When clip 2
        // gets 2 taps it passes through its accepted state 1 in the first round, but clip 3
        // reaches state 3 only in the third, when clip 2 already rests at 2.
        taps[c.clip - 1] = c.taps;
        s.tap(taps);
        s.h.frame();
        EXPECT_EQ(s.completion(), c.solved ? 1 : 0);
        EXPECT_EQ(s.board.active_self(), !c.solved);
        EXPECT_EQ(s.solved.active_self(), c.solved);
    }
}

TEST(Item01_USB, SolvingCompletesTheTutorialOnceAndVibratesOnce)
{
    UsbScene s;
    s.h.prefs().set_int(ProgressKeys::MissionTutorial2, 1);
    s.h.frame();
    EXPECT_TRUE(s.board.active_self());
    EXPECT_FALSE(s.solved.active_self());
    s.tap(solution);
    EXPECT_EQ(s.h.key(ProgressKeys::MissionTutorial2), 2);
    EXPECT_EQ(s.completion(), 1);
    EXPECT_EQ(s.vibrations(), 1);

    // The pattern still matches; nothing is written again.
    s.h.prefs().set_int(ProgressKeys::MissionTutorial2, 1);
    // A second completion in these frames would raise the key to 2 again and add a vibration.
    s.h.frames(10);
    EXPECT_EQ(s.h.key(ProgressKeys::MissionTutorial2), 1);
    EXPECT_EQ(s.vibrations(), 1);
}

TEST(Item01_USB, SolvedPuzzleOpensSolvedAndWritesNothing)
{
    UsbScene s;
    // Saved before the first frame, so the puzzle opens solved. The tutorial key at 1 would betray
    // a repeated completion by turning to 2.
    s.h.prefs().set_int(ProgressKeys::ItemComplete(s.item.ID), 1);
    s.h.prefs().set_int(ProgressKeys::MissionTutorial2, 1);
    s.h.frame();
    EXPECT_FALSE(s.board.active_self());
    EXPECT_TRUE(s.solved.active_self());
    s.tap(solution);
    EXPECT_EQ(s.h.key(ProgressKeys::MissionTutorial2), 1);
    EXPECT_EQ(s.vibrations(), 0);
}

TEST(Item01_USB, EachTapTurnsTheClipAQuarterAndFourBringItBack)
{
    UsbScene s;
    SceneObject& clip = *s.puzzle.USB_Clip[4];
    clip.transform().set_local_euler_angles(Vec3{0.0f, 0.0f, 30.0f});
    s.h.frame();
    // Each tap takes 90 degrees off: 30 - 90 = -60, which reads as 300, then 210, 120 and 30.
    const float expected_z[] = {300.0f, 210.0f, 120.0f, 30.0f};
    for (float z : expected_z) {
        s.puzzle.TransClip(5);
        s.h.frames(turn_frames);
        EXPECT_NEAR(clip.transform().local_euler_angles().z, z, 0.01f);
    }
}

TEST(Item01_USB, EveryTapOnAClipStillTurningAddsAQuarterTurn)
{
    struct Case {
        int taps; // in successive frames, all within the first tap's turn
        float z;  // where the clip comes to rest
    };
    const Case cases[] = {{1, 270.0f}, {2, 180.0f}, {3, 90.0f}, {4, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.taps) + " taps");
        UsbScene s;
        s.h.frame();
        for (int tap = 0; tap < c.taps; ++tap) {
            s.puzzle.TransClip(1);
            s.h.frame();
        }
        s.h.frames(turn_frames * 2);
        const float z = s.puzzle.USB_Clip[0]->transform().local_euler_angles().z;
        // Brings an angle reported as -90 to 270, the form the table uses.
        EXPECT_NEAR(std::fmod(z + 360.0f, 360.0f), c.z, 0.01f);

        // The state counted every tap: clip 1 accepts only state 1.
        std::array<int, clips> rest = solution;
        // Tops the earlier taps up to state 1, counted modulo 4. After 3 taps, 1 - 3 = -2 keeps
        // its sign under %, so 4 is added and the result reduced again to 2; 3 + 2 = 5 taps leave
        // state 1.
        rest[0] = ((1 - c.taps) % 4 + 4) % 4;
        s.tap(rest);
        EXPECT_EQ(s.completion(), 1);
    }
}

TEST(Item01_USB, ClipNumberWithNoClipIsLoggedAndTurnsNothing)
{
    // A new scene for each number keeps an earlier log entry from satisfying the check.
    for (int number : {0, -1, clips + 1}) {
        SCOPED_TRACE(number);
        UsbScene s;
        s.h.frame();
        s.puzzle.TransClip(number);
        EXPECT_TRUE(s.h.log().contains("no tile " + std::to_string(number)));
        for (SceneObject* clip : s.puzzle.USB_Clip)
            EXPECT_FALSE(s.h.world().tweens().is_tweening(*clip));
    }
}

} // namespace
} // namespace pingxi
