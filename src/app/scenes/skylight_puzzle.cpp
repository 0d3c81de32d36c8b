// The skylight drawing's file: sky lanterns rise from the slot row at the
// bottom of the panel, each with a part of a character; the four slots spell
// the cafe's name 碳場咖啡. The general set mixes the needed parts with parts
// of no slot; a part that two of the characters share (口) carries its
// slot's number.
#include "app/art/ArtBook.h"
#include "app/scenes/map_scene_parts.h"
#include "app/scenes/ui_builder.h"
#include "collection/Item.h"
#include "collection/Polaroid.h"
#include "platform/scene_object.h"
#include "platform/ui/image.h"
#include "platform/world.h"
#include "puzzles/Item03_SkyLight.h"
#include "puzzles/Item03_SkyLightText.h"

#include <string>
#include <string_view>

namespace pingxi {

namespace {

constexpr std::string_view needed[] = {"石1", "山1", "灰1", "土2", "日2", "勿2", "一2", "口3", "力3", "口4", "非4"};
constexpr std::string_view decoys[] = {"木0", "水0", "火0", "金0", "月0", "人0", "心0", "手0", "田0", "目0", "糸0", "言0", "門0",
    "雨0", "竹0", "米0", "貝0", "車0", "馬0", "魚0", "鳥0", "女0", "子0", "王0", "禾0", "艹0", "彳0"};
static_assert(std::size(needed) + std::size(decoys) == 38);

// Where a slot's centre lies on the panel: the drop effect's x, and the
// slot row's middle, which the effect's height within the row gives.
constexpr float tap_line_y = -440.0f;
constexpr float slot_x[] = {-427.0f, -110.0f, 110.0f, 427.0f};
constexpr float slot_width[] = {225.0f, 160.0f, 160.0f, 225.0f};

const Sprite* lantern_of(ArtBook& art, std::string_view label)
{
    const std::string_view part = label.substr(0, label.size() - 1);
    const std::string_view slot = label.substr(label.size() - 1);
    return &art.lantern(part, part == "口" ? slot : std::string_view{});
}

} // namespace

SceneObject& build_skylight_file(const PuzzleFile& file, Item& item, Polaroid& photograph)
{
    World& world = file.world;
    ArtBook& art = *file.context.art;
    SceneObject& panel = ui::group(world, "File " + item.ID, file.files, Place::fill());
    auto& puzzle = panel.add_component<Item03_SkyLightText>();
    puzzle.Item = &item;
    puzzle.GetPolaroid = &photograph;

    SceneObject& board = ui::group(world, "Board", panel, Place::fill());
    ui::panel(world, "Night", board, Place::fill(), {0.10f, 0.12f, 0.22f, 1.0f});
    puzzle.State_txt = &ui::label(world, "State_txt", board, Place::top(30.0f, {1000.0f, 200.0f}), std::nullopt, 40.0f,
        ui::palette::terminal, Text::Alignment::upper_left);
    ui::label(world, "Task", board, Place::top(240.0f, {1000.0f, 70.0f}), std::string(">把天燈上的部首拖進下面的格子_"), 36.0f,
        ui::palette::lantern_soft, Text::Alignment::middle_left);

    SceneObject& tap_line = ui::group(world, "TapLine", board, Place::centre({0.0f, tap_line_y}, {1080.0f, 400.0f}));
    for (int slot = 0; slot < Item03_SkyLightText::slot_count; ++slot) {
        const Vec2 at{slot_x[slot], Item03_SkyLight::effect_y};
        Image& box = ui::panel(world, "Slot" + std::to_string(slot + 1), tap_line, Place::centre(at, {slot_width[slot] - 12.0f, 130.0f}),
            {0.20f, 0.22f, 0.34f, 1.0f});
        box.raycast_target = false;
        ui::label(world, "Number", box.object(), Place::centre({0.0f, 40.0f}, {120.0f, 40.0f}), std::to_string(slot + 1), 30.0f,
            ui::palette::lantern_soft);
        ui::label(world, "Character", box.object(), Place::centre({0.0f, -12.0f}, {120.0f, 80.0f}),
            std::string(Item03_SkyLightText::characters[slot]), 64.0f, Color{1.0f, 1.0f, 1.0f, 0.18f});
    }

    SceneObject& effect = ui::panel(world, "Destory_VFX", tap_line, Place::centre({}, {150.0f, 120.0f}), {1.0f, 0.85f, 0.45f, 0.55f}).object();
    effect.get_component<Image>()->raycast_target = false;
    effect.set_active(false);

    SceneObject& born = ui::group(world, "SkyLightBorn", board, Place::fill());
    Image& lantern = ui::picture(world, "SkyLight", board, Place::centre({}, {160.0f, 200.0f}), nullptr);
    // A lantern is taken by the finger.
    lantern.raycast_target = true;
    lantern.object().add_component<Item03_SkyLight>().Destory_VFX = &effect;
    lantern.object().set_active(false);
    puzzle.SkyLight = &lantern.object();
    puzzle.SkyLightBorn = &born;
    for (std::string_view label : needed) {
        puzzle.SkyLight_righttxt.emplace_back(label);
        puzzle.SkyLight_rightImage.push_back(lantern_of(art, label));
    }
    for (std::string_view label : needed) {
        puzzle.SkyLight_txt.emplace_back(label);
        puzzle.SkyLight_Image.push_back(lantern_of(art, label));
    }
    for (std::string_view label : decoys) {
        puzzle.SkyLight_txt.emplace_back(label);
        puzzle.SkyLight_Image.push_back(lantern_of(art, label));
    }

    SceneObject& solved = ui::group(world, "Solved", panel, Place::fill());
    ui::picture(world, "Photo", solved, Place::centre({0.0f, 220.0f}, {800.0f, 600.0f}), photograph.Photo);
    ui::label(world, "Done", solved, Place::centre({0.0f, -220.0f}, {1000.0f, 200.0f}),
        std::string(">(碳,場,咖,啡)_\n>照片已收進相簿_"), 44.0f, ui::palette::terminal);
    puzzle.Complete_Obj = {&board, &solved};
    solved.set_active(false);
    panel.set_active(false);
    return panel;
}

} // namespace pingxi
