// The puzzles of the map scene's bag, played as a player plays them: each
// can be solved through its buttons, and the solved boards of the tile
// puzzles join their ends in one unbroken line, which is what the player
// reads off the pictures.
#include "app/art/ArtBook.h"
#include "app/art/stages.h"
#include "app/scene_fixture.h"
#include "collection/BagInventory.h"
#include "platform/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_pointer.h"
#include "platform/ui/ui_rect.h"
#include "puzzles/Item01_FindDifferent.h"
#include "puzzles/Item02_WaterPipeConnect.h"
#include "state/ProgressKeys.h"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace pingxi {
namespace {

using testing::SceneFixture;

enum Side { left, top, right, bottom };

Vec2 step(Side side)
{
    switch (side) {
    case left: return {-1.0f, 0.0f};
    case right: return {1.0f, 0.0f};
    case top: return {0.0f, 1.0f};
    case bottom: return {0.0f, -1.0f};
    }
    return {};
}
Side opposite(Side side) { return static_cast<Side>((side + 2) % 4); }

// Clockwise quarter turns of a tile from its picture's own orientation.
int turns_of(const SceneObject& tile) { return static_cast<int>(std::lround((360.0f - tile.transform().local_euler_angles().z) / 90.0f)) % 4; }

// The edges a tile's picture joins turned by `turns` quarter turns clockwise:
// each picture joins the left edge to the right (straight) or to the bottom
// (corner), or all four.
std::set<Side> joined_edges(const SceneObject& tile, int turns)
{
    const std::string& picture = tile.get_component<Image>()->sprite->name;
    std::set<Side> plain{left, bottom};
    if (picture == ArtBook::circuit_straight || picture == ArtBook::pipe_straight)
        plain = {left, right};
    else if (picture == ArtBook::circuit_cross)
        plain = {left, top, right, bottom};
    // Clockwise quarter turns: left goes to the top, the top to the right.
    std::set<Side> turned;
    for (Side side : plain)
        turned.insert(static_cast<Side>((side + turns) % 4));
    return turned;
}

class BagPuzzles : public SceneFixture {
protected:
    BagPuzzles()
    {
        scenes.load("Map");
        answer_tables();
        h.frame();
    }

    // The solved view replaces the board as the last tap lands, so the
    // line is walked with the taps given rather than with the pictures' last
    // turn, which the player no longer sees.
    void tap(SceneObject& tile, int times)
    {
        authored.try_emplace(tile.name(), turns_of(tile));
        taps[tile.name()] += times;
        for (int i = 0; i < times; ++i) {
            tile.get_component<Button>()->click();
            h.run_for(0.25f); // a turn takes 0.1 s, and a turning tile takes no tap
        }
    }

    // Walks the line from the tile beside `from` to the object `to`, through
    // the tiles (all widgets named with `prefix`) the way their pictures join
    // as authored and turned by the taps. The number of tiles walked, or 0
    // when the line breaks.
    int walk(SceneObject& board, const std::string& prefix, const SceneObject& from, const SceneObject& to)
    {
        std::map<std::pair<long, long>, SceneObject*> tiles;
        float cell = 1e9f;
        std::vector<SceneObject*> all_tiles;
        for (std::size_t i = 0; i < board.child_count(); ++i)
            if (board.child(i).name().rfind(prefix, 0) == 0)
                all_tiles.push_back(&board.child(i));
        auto at = [](const SceneObject& o) { return Vec2(o.get_component<UiRect>()->anchored_position()); };
        for (SceneObject* a : all_tiles)
            for (SceneObject* b : all_tiles)
                if (a != b)
                    cell = std::min(cell, glm::distance(at(*a), at(*b)));
        // Counted in cells from a tile, so that the ends a little off a cell still land in one.
        const Vec2 origin = at(*all_tiles.front());
        auto key = [&](Vec2 p) { return std::pair{std::lround((p.x - origin.x) / cell), std::lround((p.y - origin.y) / cell)}; };
        for (SceneObject* tile : all_tiles)
            tiles[key(at(*tile))] = tile;

        // The first tile is the one next to `from`, entered from its side.
        Vec2 here = at(from);
        Side entered = left;
        for (Side side : {left, top, right, bottom})
            if (tiles.contains(key(at(from) - step(side) * cell))) {
                here = at(from) - step(side) * cell;
                entered = side;
            }
        int walked = 0;
        std::set<std::pair<long, long>> seen;
        while (tiles.contains(key(here))) {
            if (!seen.insert(key(here)).second)
                return 0;
            const SceneObject& tile = *tiles[key(here)];
            const auto as_authored = authored.find(tile.name());
            const int turns = as_authored == authored.end() ? turns_of(tile) : as_authored->second + taps[tile.name()];
            const std::set<Side> edges = joined_edges(tile, turns);
            if (!edges.contains(entered))
                return 0;
            Side out = opposite(entered);
            if (edges.size() == 2)
                for (Side side : edges)
                    if (side != entered)
                        out = side;
            ++walked;
            here += step(out) * cell;
            entered = opposite(out);
        }
        return key(here) == key(at(to)) ? walked : 0;
    }

    std::map<std::string, int> authored; // turns before the first tap
    std::map<std::string, int> taps;
};

TEST_F(BagPuzzles, TheUsbBoardSolvedJoinsThePlugToTheChip)
{
    SceneObject& file = open_bag_file("Item01_USB");
    SceneObject& board = *file.find_child("Board");
    // The first accepted state of each clip, 1 to 15.
    const int taps[] = {1, 1, 3, 0, 3, 0, 1, 0, 1, 3, 0, 2, 2, 1, 2};
    EXPECT_EQ(board.find_child("Chip")->get_component<Image>()->sprite, context.art->find(ArtBook::memory_chip));
    EXPECT_EQ(walk(board, "Clip", *board.find_child("Plug"), *board.find_child("Chip")), 0) << "the board starts broken";
    for (int clip = 1; clip <= 15; ++clip)
        tap(*board.find_child("Clip" + std::to_string(clip)), taps[clip - 1]);
    h.frame();
    EXPECT_EQ(h.key(ProgressKeys::MissionTutorial2), 2);
    EXPECT_EQ(h.key(ProgressKeys::ItemComplete("Item01_USB")), 1);
    EXPECT_TRUE(file.find_child("Solved")->active_self());
    EXPECT_EQ(walk(board, "Clip", *board.find_child("Plug"), *board.find_child("Chip")), 15);
}

TEST_F(BagPuzzles, TheWaterPipeWallSolvedCarriesWaterFromTheTankToTheOutlet)
{
    SceneObject& file = open_bag_file("Item02_WaterPipe");
    SceneObject& board = *file.find_child("Board");
    int run = 0;
    for (std::size_t i = 0; i < board.child_count(); ++i) {
        SceneObject& tile = board.child(i);
        auto* piece = tile.get_component<Item02_WaterPipeConnect>();
        if (tile.name().rfind("Pipe", 0) == 0 && piece->frontPipe) {
            tap(tile, piece->WaterPipe_RightState.front());
            ++run;
        }
    }
    h.frames(run + 2); // the water goes a piece a frame
    EXPECT_EQ(h.key(ProgressKeys::MissionPingXi(2)), 2);
    EXPECT_EQ(h.key(ProgressKeys::PolaroidGot("Polaroid_02_PingXi")), 1);
    EXPECT_TRUE(file.find_child("Solved")->active_self());
    EXPECT_EQ(walk(board, "Pipe", *board.find_child("Tank"), *board.find_child("Outlet")), run);
}

// Each stage shows its own picture, and each change in it lies wholly under
// a tap target of its own.
TEST_F(BagPuzzles, EachDifferenceOfTheLetterLiesUnderItsTapTarget)
{
    SceneObject& file = open_bag_file("Item01_FindDifferent");
    const auto& puzzle = *file.get_component<Item01_FindDifferent>();
    const UiRect::Area picture = file.find_child("Board/MissionImage")->get_component<UiRect>()->screen_area();
    const Vec2 pixels_per_point = picture.size / Vec2{stages::width, stages::height};
    for (std::size_t s = 0; s < stages::count; ++s) {
        const stages::Stage& stage = stages::all()[s];
        SCOPED_TRACE(stage.name);
        EXPECT_EQ(puzzle.MissionImage[s], context.art->find(stage.name));
        EXPECT_EQ(puzzle.Mission_Answer[s], static_cast<int>(stage.differences.size()));
        const SceneObject& spots = *puzzle.MissionObj[s];
        ASSERT_EQ(spots.child_count(), stage.differences.size());
        for (std::size_t d = 0; d < stage.differences.size(); ++d) {
            const UiRect::Area spot = spots.child(d).get_component<UiRect>()->screen_area();
            // The change's centre on the screen (picture rows run downwards).
            const Vec2 centre = picture.min
                + Vec2{stage.differences[d].x, stages::height - stage.differences[d].y} * pixels_per_point;
            const Vec2 reach = stages::reach * pixels_per_point;
            EXPECT_LE(spot.min.x, centre.x - reach.x + 0.01f) << d;
            EXPECT_LE(spot.min.y, centre.y - reach.y + 0.01f) << d;
            EXPECT_GE(spot.min.x + spot.size.x, centre.x + reach.x - 0.01f) << d;
            EXPECT_GE(spot.min.y + spot.size.y, centre.y + reach.y - 0.01f) << d;
        }
    }
}

TEST_F(BagPuzzles, TheLetterIsSolvedByFindingEveryDifferenceAndLocksOnWrongTaps)
{
    SceneObject& file = open_bag_file("Item01_FindDifferent");
    auto& puzzle = *file.get_component<Item01_FindDifferent>();
    SceneObject& picture = *file.find_child("Board/MissionImage");

    for (int wrong = 0; wrong < Item01_FindDifferent::wrong_taps_to_lock; ++wrong)
        picture.get_component<Button>()->click();
    h.frame();
    const auto area = picture.get_component<UiRect>()->screen_area();
    EXPECT_EQ(h.ui().widget_at(area.min + area.size * 0.5f), puzzle.LockObj) << "the lock covers the picture";
    h.run_for(Item01_FindDifferent::lock_seconds + 0.25f);
    EXPECT_FALSE(puzzle.LockObj->active_self());

    for (int stage = 0; stage < Item01_FindDifferent::stage_count; ++stage) {
        SceneObject* shown = nullptr;
        for (SceneObject* spots : puzzle.MissionObj)
            if (spots->active_self())
                shown = spots;
        ASSERT_TRUE(shown) << "stage " << stage;
        for (std::size_t d = 0; d < shown->child_count(); ++d) {
            shown->child(d).get_component<Button>()->click();
            shown->child(d).get_component<Button>()->click(); // a found one counts once
        }
        h.run_for(Item01_FindDifferent::transition_seconds + 0.25f);
    }
    EXPECT_EQ(h.key(ProgressKeys::PolaroidGot("Polaroid_01_PingXi")), 1);
    EXPECT_TRUE(file.find_child("Solved")->active_self());
}

} // namespace
} // namespace pingxi
