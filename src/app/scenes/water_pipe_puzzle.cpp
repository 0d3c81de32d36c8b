// The water-pipe drawing's file: twenty-four pipe tiles on a wall, a tank on
// the left and an outlet on the right. Twelve tiles lie on the run from the
// tank to the outlet, each linked to the one before it; the other twelve
// lead nowhere. Each tile is drawn in its plain orientation and authored
// turned; a tile's right states are the taps that bring it back in line.
#include "app/art/ArtBook.h"
#include "app/scenes/map_scene_parts.h"
#include "app/scenes/ui_builder.h"
#include "collection/Item.h"
#include "collection/Polaroid.h"
#include "platform/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/world.h"
#include "puzzles/Item02_WaterPipe.h"
#include "puzzles/Item02_WaterPipeConnect.h"

#include <string>
#include <vector>

namespace pingxi {

namespace {

// A straight joins the left and right edges in its plain orientation, a
// corner the left and bottom ones; a straight looks the same half a turn on.
enum class Shape { straight, corner };

// Cells of 6 x 4, y counting rows downwards; the tank is left of (0, 1) and
// the outlet right of (5, 1). `solution` and `turns` are clockwise quarter
// turns from the plain orientation: where the run needs the tile, and how
// the wall shows it at first.
struct Piece {
    int x;
    int y;
    Shape shape;
    int solution;
    int turns;
};
// From the tank to the outlet.
constexpr Piece run[] = {
    {0, 1, Shape::straight, 0, 1},
    {1, 1, Shape::corner, 1, 3},
    {1, 0, Shape::corner, 3, 1},
    {2, 0, Shape::straight, 0, 1},
    {3, 0, Shape::corner, 0, 3},
    {3, 1, Shape::straight, 1, 0},
    {3, 2, Shape::corner, 2, 3},
    {4, 2, Shape::corner, 0, 1},
    {4, 3, Shape::corner, 2, 1},
    {5, 3, Shape::corner, 1, 2},
    {5, 2, Shape::straight, 1, 0},
    {5, 1, Shape::corner, 3, 0},
};
constexpr Piece dead_ends[] = {
    {0, 0, Shape::corner, 0, 2},
    {4, 0, Shape::straight, 0, 1},
    {5, 0, Shape::corner, 0, 1},
    {2, 1, Shape::corner, 0, 3},
    {4, 1, Shape::straight, 0, 0},
    {0, 2, Shape::corner, 0, 1},
    {1, 2, Shape::straight, 0, 1},
    {2, 2, Shape::corner, 0, 2},
    {0, 3, Shape::straight, 0, 0},
    {1, 3, Shape::corner, 0, 3},
    {2, 3, Shape::straight, 0, 1},
    {3, 3, Shape::corner, 0, 0},
};

constexpr int columns = 6;
constexpr float cell = 160.0f;
constexpr float tile = 154.0f;
constexpr Color dry{0.55f, 0.58f, 0.62f, 1.0f};
constexpr Color wet{0.45f, 0.80f, 1.0f, 1.0f};

Vec2 cell_centre(int x, int y) { return {(static_cast<float>(x) - 2.5f) * cell, (1.5f - static_cast<float>(y)) * cell}; }

// The taps, 0 to 3, after which the tile lies as the run needs it.
std::vector<int> right_states(const Piece& piece)
{
    const int needed = ((piece.solution - piece.turns) % 4 + 4) % 4;
    if (piece.shape == Shape::corner)
        return {needed};
    return {needed % 2, needed % 2 + 2};
}

} // namespace

SceneObject& build_water_pipe_file(const PuzzleFile& file, Item& item, Polaroid& photograph)
{
    World& world = file.world;
    const ArtBook& art = *file.context.art;
    SceneObject& panel = ui::group(world, "File " + item.ID, file.files, Place::fill());
    auto& puzzle = panel.add_component<Item02_WaterPipe>();
    puzzle.Item = &item;
    puzzle.GetPolaroid = &photograph;
    puzzle.USB_Clip.resize(Item02_WaterPipe::tile_count);

    SceneObject& board = ui::group(world, "Board", panel, Place::fill());
    ui::label(world, "Task", board, Place::top(40.0f, {1000.0f, 120.0f}), std::string(">轉動水管，讓水從水塔流到出水口_"), 40.0f,
        ui::palette::terminal, Text::Alignment::middle_left);
    ui::panel(world, "Wall", board, Place::centre({0.0f, 0.0f}, {6.0f * cell + 24.0f, 4.0f * cell + 24.0f}), {0.36f, 0.30f, 0.27f, 1.0f});

    Image& tank = ui::picture(world, "Tank", board, Place::centre(cell_centre(0, 1) - Vec2{cell * 0.85f, 0.0f}, {tile, tile}),
        art.find(ArtBook::pipe_source));
    auto& source = tank.object().add_component<Item02_WaterPipeConnect>();
    source.conntect = true;
    source.color = {dry, wet};
    tank.color = wet;
    ui::panel(world, "Outlet", board, Place::centre(cell_centre(5, 1) + Vec2{cell * 0.75f, 0.0f}, {90.0f, 120.0f}), ui::palette::ink);

    auto add_tile = [&](const Piece& piece) -> Item02_WaterPipeConnect& {
        const int number = piece.y * columns + piece.x + 1;
        const auto picture = piece.shape == Shape::straight ? ArtBook::pipe_straight : ArtBook::pipe_corner;
        Button& button = ui::button(world, "Pipe" + std::to_string(number), board, Place::centre(cell_centre(piece.x, piece.y), {tile, tile}),
            dry, "", [&puzzle, number] { puzzle.TransClip(number); }, art.find(picture));
        button.object().transform().set_local_euler_angles({0.0f, 0.0f, -90.0f * static_cast<float>(piece.turns)});
        puzzle.USB_Clip[static_cast<std::size_t>(number - 1)] = &button.object();
        auto& connect = button.object().add_component<Item02_WaterPipeConnect>();
        connect.color = {dry, wet};
        return connect;
    };
    std::vector<Item02_WaterPipeConnect*> chain;
    Item02_WaterPipeConnect* upstream = &source;
    std::vector<int> upstream_states{0};
    for (const Piece& piece : run) {
        Item02_WaterPipeConnect& connect = add_tile(piece);
        connect.frontPipe = upstream;
        connect.frontWaterPipe_RightState = upstream_states;
        connect.WaterPipe_RightState = right_states(piece);
        upstream = &connect;
        upstream_states = connect.WaterPipe_RightState;
        chain.push_back(&connect);
    }
    for (const Piece& piece : dead_ends)
        add_tile(piece);
    // The six nearest the outlet decide: water there has come all the way.
    for (int i = 0; i < Item02_WaterPipe::tested_pieces; ++i)
        puzzle.Item02_WaterPipeConnect.push_back(chain[chain.size() - 1 - static_cast<std::size_t>(i)]);

    SceneObject& solved = ui::group(world, "Solved", panel, Place::fill());
    ui::picture(world, "Photo", solved, Place::centre({0.0f, 220.0f}, {800.0f, 600.0f}), photograph.Photo);
    ui::label(world, "Done", solved, Place::centre({0.0f, -220.0f}, {1000.0f, 200.0f}),
        std::string(">水流通了 (6/6)_\n>照片已收進相簿_"), 44.0f, ui::palette::terminal);
    puzzle.WaterPipe_Obj = {&board, &solved};
    solved.set_active(false);
    panel.set_active(false);
    return panel;
}

} // namespace pingxi
