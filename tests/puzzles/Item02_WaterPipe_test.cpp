/*
 * Taps the tiles of a small pipe network and checks how water spreads, when the puzzle counts as
 * solved and what solving writes. A tap goes to TransClip, which turns the tile and gives its
 * piece a new state. In the frames that follow, a piece compares its own state and that of the
 * piece upstream with lists of right states, gains or loses water, and tints its image. The puzzle
 * is solved once the first six listed pieces are wet. The last test leaves the puzzle out and
 * evaluates a single piece.
 */
#include "puzzles/Item02_WaterPipe.h"

#include "collection/Item.h"
#include "collection/Polaroid.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/ui/image.h"
#include "puzzles/Item02_WaterPipeConnect.h"
#include "state/ProgressKeys.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace pingxi {
namespace {

using testing::SceneHarness;

constexpr int tiles = Item02_WaterPipe::tile_count;
// Past the tap cool-down (0.2 s), and so past the 0.1 s turn.
constexpr int cooldown_frames = 7;
constexpr Color dry{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color wet{0.0f, 0.0f, 1.0f, 1.0f};

SceneObject& hidden_pipe_part(SceneObject& object)
{
    object.set_active(false);
    return object;
}

// A small pipe network: tile 1 is the source, tiles 2 to 8 a chain, each fed
// by the tile before it; tiles 2 to 7 are the six tested pieces and tile 8
// hangs past them. The other tiles are loose. `taps` is how many quarter
// turns line a chain tile up; no chain tile lines up untouched.
struct PipeLink {
    int tile;
    std::vector<int> right;
    std::vector<int> front_right;
    int taps;
};
// The rows have to agree with one another: a tile's taps must be among its own right states and
// among the next row's front_right. Tile 3 rests at state 1, which is in its own {1, 3} and in
// tile 4's {1, 3}. Tile 2 expects state 0 upstream because the source is never tapped.
const PipeLink chain[] = {
    {2, {1}, {0}, 1},
    {3, {1, 3}, {1}, 1},
    {4, {2}, {1, 3}, 2},
    {5, {3}, {2}, 3},
    {6, {1}, {3}, 1},
    {7, {2, 3}, {1}, 2},
    {8, {1}, {2, 3}, 1},
};

struct WaterPipeScene {
    WaterPipeScene()
    {
        item.ID = "Item_WaterPipe";
        photo.ID = ProgressKeys::PolaroidPingXi(2);
        puzzle.Item = &item;
        puzzle.GetPolaroid = &photo;
        puzzle.WaterPipe_Obj = {&board, &solved};
        for (int n = 1; n <= tiles; ++n) {
            SceneObject& tile = h.world().create("Pipe" + std::to_string(n), &board);
            tile.add_component<Image>();
            auto& piece = tile.add_component<Item02_WaterPipeConnect>();
            // The dry tint comes first and the wet one second.
            piece.color = {dry, wet};
            puzzle.USB_Clip.push_back(&tile);
            pieces[n - 1] = &piece;
        }
        // The source is made wet by hand. It has no right states, so it keeps this flag; without
        // it no chain tile could get water.
        piece(1).conntect = true;
        for (const PipeLink& link : chain) {
            Item02_WaterPipeConnect& p = piece(link.tile);
            p.frontPipe = &piece(link.tile - 1);
            p.WaterPipe_RightState = link.right;
            p.frontWaterPipe_RightState = link.front_right;
        }
        // The source stays off the list, and tile 8 becomes the seventh entry, one past the six
        // that are tested.
        for (int n = 2; n <= 8; ++n)
            puzzle.Item02_WaterPipeConnect.push_back(&piece(n));
    }

    Item02_WaterPipeConnect& piece(int tile) { return *pieces[tile - 1]; }
    const Color& tint(int tile) { return puzzle.USB_Clip[tile - 1]->get_component<Image>()->color; }
    int completion() { return h.key(ProgressKeys::ItemComplete(item.ID)); }

    void tap(int tile, int times)
    {
        // Waiting out the cool-down after each tap lets the next one count, and the turn has ended
        // by the time the method returns.
        for (int i = 0; i < times; ++i) {
            puzzle.TransClip(tile);
            h.frames(cooldown_frames);
        }
    }
    // Lines up the chain tiles from 2 to `last`.
    void line_up_to(int last)
    {
        // Taps add to the state a tile already has, so this works once, on an untouched chain. A
        // second call would take tile 4 from 2 to 0.
        for (const PipeLink& link : chain)
            if (link.tile <= last)
                tap(link.tile, link.taps);
    }

    // Has to stay above the references below, which are initialised from its world in the order
    // written.
    SceneHarness h;
    Item item;
    Polaroid photo;
    std::array<Item02_WaterPipeConnect*, tiles> pieces{};
    SceneObject& panel = h.world().create("WaterPipe");
    SceneObject& board = h.world().create("Board", &panel);
    SceneObject& solved = hidden_pipe_part(h.world().create("Solved", &panel));
    Item02_WaterPipe& puzzle = panel.add_component<Item02_WaterPipe>();
};

TEST(Item02_WaterPipe, WaterThroughTheSixTestedPiecesSolvesTheMission)
{
    WaterPipeScene s;
    // Solving moves this key from 1 to 2.
    s.h.prefs().set_int(ProgressKeys::MissionPingXi(2), 1);
    s.h.frame();
    EXPECT_TRUE(s.board.active_self());
    // Tile 8 lies past the tested pieces and stays dry.
    s.line_up_to(7);
    EXPECT_FALSE(s.piece(8).conntect);
    EXPECT_FALSE(s.board.active_self());
    EXPECT_TRUE(s.solved.active_self());
    EXPECT_EQ(s.completion(), 1);
    EXPECT_TRUE(s.photo.Get);
    EXPECT_EQ(s.h.key(s.photo.ID), 1);
    EXPECT_EQ(s.h.key(ProgressKeys::MissionPingXi(2)), 2);
    EXPECT_EQ(s.h.world().device().vibration_count(), 1);
    s.h.frames(10);
    EXPECT_EQ(s.h.world().device().vibration_count(), 1);
}

TEST(Item02_WaterPipe, NotSolvedWhileATestedPieceIsDry)
{
    // Each case leaves one tested tile a tap short; the pieces before it carry water.
    for (int dry_tile = 2; dry_tile <= 7; ++dry_tile) {
        SCOPED_TRACE(dry_tile);
        WaterPipeScene s;
        s.h.frame();
        // One tap fewer leaves a state outside the tile's list: tile 7 stops at 1, which is not in
        // {2, 3}. The tiles after it still get all their taps, yet must stay dry because the water
        // stops before them.
        for (const PipeLink& link : chain)
            if (link.tile <= 7)
                s.tap(link.tile, link.tile == dry_tile ? link.taps - 1 : link.taps);
        s.h.frames(10);
        EXPECT_EQ(s.completion(), 0);
        EXPECT_TRUE(s.board.active_self());
        EXPECT_EQ(s.h.key(ProgressKeys::MissionPingXi(2)), 0);
        EXPECT_EQ(s.h.world().device().vibration_count(), 0);
        for (int tile = 2; tile <= 7; ++tile) {
            EXPECT_EQ(s.piece(tile).conntect, tile < dry_tile) << tile;
            EXPECT_EQ(s.tint(tile), tile < dry_tile ? wet : dry) << tile;
        }
    }
}

TEST(Item02_WaterPipe, TurningAMidChainPieceAwayDriesItAndDownstreamAndBackRestoresFlow)
{
    WaterPipeScene s;
    s.h.frame();
    // Tile 7 is left out of line, so the puzzle stays unsolved while the flow is cut and restored.
    s.line_up_to(6);
    for (int tile = 2; tile <= 6; ++tile)
        EXPECT_EQ(s.tint(tile), wet) << tile;

    // Tile 4 goes from state 2 to 3, outside its {2}. Tiles 5 and 6 keep their own states but lose
    // the water.
    s.tap(4, 1);
    for (int tile = 2; tile <= 6; ++tile)
        EXPECT_EQ(s.tint(tile), tile < 4 ? wet : dry) << tile;
    // Three more taps lead from 3 through 0 and 1 back to 2.
    s.tap(4, 3);
    for (int tile = 2; tile <= 6; ++tile)
        EXPECT_EQ(s.tint(tile), wet) << tile;
}

TEST(Item02_WaterPipe, TapHandsTheNewStateToThePieceAndFourComeBackToTheStart)
{
    WaterPipeScene s;
    // Tile 10 is a loose one, so neither water nor solving comes into play.
    SceneObject& tile = *s.puzzle.USB_Clip[9];
    s.h.frame();
    for (int expected : {1, 2, 3, 0}) {
        s.tap(10, 1);
        EXPECT_EQ(s.piece(10).WaterPipe_ClipState, expected);
        // A tap turns the tile by -90 degrees, so state 1 rests at (4 - 1) % 4 * 90 = 270. The
        // modulo makes state 0 come out as 0 and not 360.
        EXPECT_NEAR(tile.transform().local_euler_angles().z, (4 - expected) % 4 * 90.0f, 0.01f);
    }
}

TEST(Item02_WaterPipe, SolvedPuzzleOpensSolved)
{
    WaterPipeScene s;
    s.h.prefs().set_int(ProgressKeys::ItemComplete(s.item.ID), 1);
    s.h.frame();
    EXPECT_FALSE(s.board.active_self());
    EXPECT_TRUE(s.solved.active_self());
    // Opening a solved puzzle shows the result without granting it again, so the photo and the
    // mission key stay as they were.
    EXPECT_FALSE(s.photo.Get);
    EXPECT_EQ(s.h.key(ProgressKeys::MissionPingXi(2)), 0);
}

TEST(Item02_WaterPipe, FewerThanSixListedPiecesNeverSolve)
{
    WaterPipeScene s;
    // Tiles 2 to 6 stay listed. All five are made wet below, so the length of the list is what
    // keeps the puzzle unsolved.
    s.puzzle.Item02_WaterPipeConnect.resize(5);
    for (Item02_WaterPipeConnect* piece : s.puzzle.Item02_WaterPipeConnect)
        piece->WaterPipe_RightState.clear(); // keeps the flag it is given
    for (Item02_WaterPipeConnect* piece : s.puzzle.Item02_WaterPipeConnect)
        piece->conntect = true;
    s.h.frames(3);
    EXPECT_EQ(s.completion(), 0);
}

// One piece fed by another, evaluated on its own.
TEST(Item02_WaterPipeConnect, CarriesWaterOnlyWhenBothTurnsLineUpAndTheUpstreamPieceIsWet)
{
    struct Case {
        const char* name;
        std::vector<int> right;
        int state;
        std::vector<int> front_right;
        int front_state;
        bool front_wet;
        bool was_wet;
        bool wet;
        // White stands for an image the piece has not tinted.
        Color tint;
    };
    // In the first five rows was_wet is the opposite of wet, so a piece that did nothing would
    // fail. In the last three, an empty list on either side makes the piece keep its flag and
    // leave its tint alone.
    const Case cases[] = {
        {"all line up", {1}, 1, {0}, 0, true, false, true, wet},
        {"second right state", {1, 3}, 3, {2, 0}, 0, true, false, true, wet},
        {"upstream dry", {1}, 1, {0}, 0, false, true, false, dry},
        {"own turn off", {1}, 2, {0}, 0, true, true, false, dry},
        {"upstream turn off", {1}, 1, {0}, 1, true, true, false, dry},
        {"no right states keeps wet", {}, 0, {0}, 0, false, true, true, Color::white()},
        {"no right states keeps dry", {}, 0, {0}, 0, true, false, false, Color::white()},
        {"no upstream right states keeps", {1}, 1, {}, 0, true, true, true, Color::white()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneHarness h;
        SceneObject& source = h.world().create("Source");
        // Given no right states of its own, this piece keeps the flag set here and acts as a fixed
        // supply.
        auto& front = source.add_component<Item02_WaterPipeConnect>();
        front.conntect = c.front_wet;
        front.WaterPipe_ClipState = c.front_state;
        SceneObject& tile = h.world().create("Pipe");
        Image& image = tile.add_component<Image>();
        auto& piece = tile.add_component<Item02_WaterPipeConnect>();
        piece.color = {dry, wet};
        piece.frontPipe = &front;
        piece.frontWaterPipe_RightState = c.front_right;
        piece.WaterPipe_RightState = c.right;
        piece.WaterPipe_ClipState = c.state;
        piece.conntect = c.was_wet;
        h.frame();
        EXPECT_EQ(piece.conntect, c.wet);
        EXPECT_EQ(image.color, c.tint);
        EXPECT_EQ(front.conntect, c.front_wet) << "the source keeps its flag";
    }
}

} // namespace
} // namespace pingxi
