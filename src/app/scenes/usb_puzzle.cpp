// The USB stick's file: a board of fifteen circuit tiles between the stick's
// plug and its memory chip. Each tile is drawn in its plain orientation and
// authored turned, so that the accepted states of Item01_USB join the plug to
// the chip in one unbroken line.
#include "app/art/ArtBook.h"
#include "app/scenes/map_scene_parts.h"
#include "app/scenes/ui_builder.h"
#include "collection/Item.h"
#include "platform/scene_object.h"
#include "platform/ui/button.h"
#include "platform/world.h"
#include "puzzles/Item01_USB.h"

#include <string>
#include <string_view>

namespace pingxi {

namespace {

// Tiles of 5 x 3 cells, the plug left of cell (0, 0) and the chip right of
// cell (4, 0); y counts rows downwards. The line runs from the plug along the
// top row, doubles back along the middle row, crosses the bottom row and winds
// up the right-hand columns to the chip. `turns` is the authored orientation
// in clockwise quarter turns from the picture's own, which joins the left
// edge to the right (straight) or to the bottom (corner).
struct Clip {
    int number;
    int x;
    int y;
    std::string_view picture;
    int turns;
};
constexpr Clip clips[] = {
    {2, 0, 0, ArtBook::circuit_straight, 1},
    {4, 1, 0, ArtBook::circuit_straight, 0},
    {1, 2, 0, ArtBook::circuit_corner, 3},
    {15, 3, 0, ArtBook::circuit_corner, 1},
    {8, 4, 0, ArtBook::circuit_straight, 0},
    {5, 0, 1, ArtBook::circuit_corner, 0},
    {7, 1, 1, ArtBook::circuit_straight, 1},
    {3, 2, 1, ArtBook::circuit_corner, 2},
    {14, 3, 1, ArtBook::circuit_corner, 1},
    {13, 4, 1, ArtBook::circuit_corner, 2},
    {10, 0, 2, ArtBook::circuit_corner, 3},
    {6, 1, 2, ArtBook::circuit_straight, 2},
    {11, 2, 2, ArtBook::circuit_cross, 0},
    {9, 3, 2, ArtBook::circuit_straight, 1},
    {12, 4, 2, ArtBook::circuit_corner, 3},
};

constexpr float cell = 150.0f;
constexpr float tile = 144.0f;

Vec2 cell_centre(int x, int y) { return {(static_cast<float>(x) - 2.0f) * cell, (1.0f - static_cast<float>(y)) * cell}; }

} // namespace

SceneObject& build_usb_file(const PuzzleFile& file, Item& item)
{
    World& world = file.world;
    const ArtBook& art = *file.context.art;
    SceneObject& panel = ui::group(world, "File " + item.ID, file.files, Place::fill());
    auto& puzzle = panel.add_component<Item01_USB>();
    puzzle.Item = &item;
    puzzle.FileBack = &file.back;
    puzzle.USB_Clip.resize(Item01_USB::clip_count);

    SceneObject& board = ui::group(world, "Board", panel, Place::fill());
    ui::label(world, "Task", board, Place::top(40.0f, {1000.0f, 120.0f}), std::string(">轉動線路，把隨身碟接到晶片上_"), 40.0f,
        ui::palette::terminal, Text::Alignment::middle_left);
    ui::panel(world, "Circuit", board, Place::centre({0.0f, 0.0f}, {5.0f * cell + 24.0f, 3.0f * cell + 24.0f}), {0.06f, 0.22f, 0.16f, 1.0f});
    const Vec2 plug = cell_centre(0, 0) - Vec2{cell, 0.0f};
    ui::picture(world, "Plug", board, Place::centre(plug, {tile, tile}), art.find(ArtBook::usb_connector));
    ui::picture(world, "Chip", board, Place::centre(cell_centre(4, 0) + Vec2{cell * 0.85f, 0.0f}, {120.0f, 140.0f}),
        art.find(ArtBook::memory_chip));
    for (const Clip& clip : clips) {
        const int number = clip.number;
        Button& button = ui::button(world, "Clip" + std::to_string(number), board, Place::centre(cell_centre(clip.x, clip.y), {tile, tile}),
            Color::white(), "", [&puzzle, number] { puzzle.TransClip(number); }, art.find(clip.picture));
        button.object().transform().set_local_euler_angles({0.0f, 0.0f, -90.0f * static_cast<float>(clip.turns)});
        puzzle.USB_Clip[static_cast<std::size_t>(number - 1)] = &button.object();
    }

    SceneObject& solved = ui::group(world, "Solved", panel, Place::fill());
    ui::picture(world, "Plug", solved, Place::centre({0.0f, 200.0f}, {360.0f, 360.0f}), art.find(ArtBook::usb_connector));
    ui::label(world, "Done", solved, Place::centre({0.0f, -120.0f}, {1000.0f, 220.0f}),
        std::string(">線路接通 (15/15)_\n>讀取隨身碟……完成_"), 44.0f, ui::palette::terminal);
    puzzle.USB_Obj = {&board, &solved};
    solved.set_active(false);
    panel.set_active(false);
    return panel;
}

} // namespace pingxi
