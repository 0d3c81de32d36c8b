// The station master's letter: five pictures of the district, each with a
// few things that are not as the place is now. A tap on one marks it found;
// a tap elsewhere on the picture counts as wrong.
#include "app/art/ArtBook.h"
#include "app/art/stages.h"
#include "app/scenes/map_scene_parts.h"
#include "app/scenes/ui_builder.h"
#include "collection/Item.h"
#include "collection/Polaroid.h"
#include "platform/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/world.h"
#include "puzzles/Item01_FindDifferent.h"

#include <string>

namespace pingxi {

namespace {

static_assert(stages::count == Item01_FindDifferent::stage_count);

constexpr Vec2 picture_size{960.0f, 720.0f};
// Canvas units per pixel of a stage picture.
constexpr float picture_scale = picture_size.x / stages::width;
// Each tap target covers everything its change touches.
constexpr float spot_size = 2.0f * stages::reach * picture_scale;

// Where a difference lies from the picture's centre, in canvas units (y up).
Vec2 from_centre(Point difference)
{
    return Vec2{difference.x - stages::width * 0.5f, stages::height * 0.5f - difference.y} * picture_scale;
}

Text& status_line(World& world, SceneObject& parent, int row)
{
    return ui::label(world, "State" + std::to_string(row), parent, Place::top(40.0f + 64.0f * static_cast<float>(row), {1000.0f, 60.0f}),
        std::nullopt, 38.0f, ui::palette::terminal, Text::Alignment::middle_left);
}

} // namespace

SceneObject& build_find_difference_file(const PuzzleFile& file, Item& item, Polaroid& photograph)
{
    World& world = file.world;
    const ArtBook& art = *file.context.art;
    SceneObject& panel = ui::group(world, "File " + item.ID, file.files, Place::fill());
    auto& puzzle = panel.add_component<Item01_FindDifferent>();
    puzzle.Item = &item;
    puzzle.GetPolaroid = &photograph;

    SceneObject& board = ui::group(world, "Board", panel, Place::fill());
    // The stages' own backdrops are not drawn yet: the board's colour stands
    // for all of them.
    puzzle.BG_UI = &ui::panel(world, "BG", board, Place::centre({0.0f, -60.0f}, picture_size + Vec2{40.0f, 40.0f}), ui::palette::dusk);
    puzzle.BG.assign(Item01_FindDifferent::stage_count + 1, nullptr);
    for (int row = 0; row < 3; ++row)
        puzzle.State_txt.push_back(&status_line(world, board, row));

    Image& picture = ui::panel(world, "MissionImage", board, Place::centre({0.0f, -60.0f}, picture_size), Color::white());
    puzzle.MissionImage_UI = &picture;
    picture.object().add_component<Button>().on_click([&puzzle] { puzzle.ErrorCheck(); });
    for (int s = 0; s < Item01_FindDifferent::stage_count; ++s) {
        const stages::Stage& stage = stages::all()[static_cast<std::size_t>(s)];
        puzzle.MissionImage.push_back(art.find(stage.name));
        puzzle.Mission_Answer.push_back(static_cast<int>(stage.differences.size()));
        SceneObject& spots = ui::group(world, "Stage" + std::to_string(s), picture.object(), Place::fill());
        for (std::size_t d = 0; d < stage.differences.size(); ++d) {
            // Clear until found; then a tint marks it and it takes no more taps.
            Button& spot = ui::button(world, "Difference" + std::to_string(d + 1), spots,
                Place::centre(from_centre(stage.differences[d]), {spot_size, spot_size}), Color::clear(), "", nullptr);
            Image& mark = *spot.object().get_component<Image>();
            spot.on_click([&puzzle, &spot, &mark] {
                puzzle.RightCheck();
                spot.interactable = false;
                mark.color = {1.0f, 0.30f, 0.25f, 0.55f};
            });
        }
        spots.set_active(false);
        puzzle.MissionObj.push_back(&spots);
    }

    Image& glitch = ui::panel(world, "GlitchCam", board, Place::centre({0.0f, -60.0f}, picture_size), {0.56f, 0.95f, 0.74f, 0.35f});
    ui::label(world, "Next", glitch.object(), Place::fill(), std::string(">下一張_"), 64.0f, ui::palette::ink);
    puzzle.GlitchCam = &glitch.object();
    glitch.object().set_active(false);

    // Over the whole board, so that no tap gets through while it is locked.
    Image& lock = ui::panel(world, "LockObj", board, Place::fill(), {0.0f, 0.0f, 0.0f, 0.75f});
    ui::label(world, "Locked", lock.object(), Place::centre({0.0f, 120.0f}, {1000.0f, 100.0f}), std::string(">錯太多次，暫時鎖定_"), 48.0f,
        ui::palette::lantern_soft);
    puzzle.State_txt.push_back(&ui::label(world, "Countdown", lock.object(), Place::centre({0.0f, -40.0f}, {400.0f, 160.0f}), std::nullopt,
        120.0f, ui::palette::lantern_soft));
    puzzle.LockObj = &lock.object();
    lock.object().set_active(false);

    SceneObject& solved = ui::group(world, "Solved", panel, Place::fill());
    ui::picture(world, "Photo", solved, Place::centre({0.0f, 220.0f}, {800.0f, 600.0f}), photograph.Photo);
    ui::label(world, "Done", solved, Place::centre({0.0f, -220.0f}, {1000.0f, 200.0f}),
        std::string(">五張照片都找完了 (5/5)_\n>照片已收進相簿_"), 44.0f, ui::palette::terminal);
    puzzle.Complete_Obj = {&board, &solved};
    solved.set_active(false);
    panel.set_active(false);
    return panel;
}

} // namespace pingxi
