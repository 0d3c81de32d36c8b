// The card found at the station's exit: it asks for the name on the guest
// house's board beside the exit, typed in Chinese.
#include "app/scenes/typed_answer_files.h"

#include "collection/Item.h"
#include "platform/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/utf8.h"
#include "platform/world.h"
#include "puzzles/Item05_PingXiStation.h"

namespace pingxi {

SceneObject& build_station_file(const PuzzleFile& file, Item& item, Polaroid& photograph)
{
    World& world = file.world;
    SceneObject& panel = ui::group(world, "File " + item.ID, file.files, Place::fill());
    auto& puzzle = panel.add_component<Item05_PingXiStation>();
    puzzle.Item = &item;
    puzzle.GetPolaroid = &photograph;

    SceneObject& board = ui::group(world, "Board", panel, Place::fill());
    ui::label(world, "Task", board, Place::top(30.0f, {1000.0f, 80.0f}), std::string(">輸入招牌上的民宿名字_"), 40.0f, ui::palette::terminal,
        Text::Alignment::middle_left);
    Image& card = ui::panel(world, "Clue", board, Place::top(130.0f, {1000.0f, 640.0f}), ui::palette::paper);
    ui::label(world, "Note", card.object(), Place::top(30.0f, {920.0f, 220.0f}),
        std::string("「出了車站往左看，\n木頭招牌上寫著今晚要住的地方。\n把招牌上的四個字告訴櫃檯。」"), 40.0f, ui::palette::ink,
        Text::Alignment::upper_left);
    // The board as it stands by the exit: lantern smoke has blackened its
    // second and fourth characters, which the place itself still shows.
    Image& sign = ui::panel(world, "Sign", card.object(), Place::top(300.0f, {720.0f, 200.0f}), Color{0.55f, 0.36f, 0.24f, 1.0f});
    constexpr const char* legible[] = {"明", "", "雅", ""};
    for (int k = 0; k < 4; ++k) {
        const Place at = Place::centre({-255.0f + 170.0f * static_cast<float>(k), 0.0f}, {150.0f, 150.0f});
        if (*legible[k])
            ui::label(world, "Character" + std::to_string(k + 1), sign.object(), at, std::string(legible[k]), 96.0f, ui::palette::paper);
        else
            ui::panel(world, "Soot" + std::to_string(k + 1), sign.object(), at, Color{0.14f, 0.11f, 0.10f, 0.92f});
    }
    ui::label(world, "Under", card.object(), Place::top(540.0f, {920.0f, 70.0f}), std::string("— 平溪車站出口旁的招牌，兩個字被煙燻黑了"), 32.0f,
        Color{0.45f, 0.40f, 0.36f, 1.0f}, Text::Alignment::middle_left);
    InputField& field = ui::answer_field(world, "KeyAnswer", board, Place::top(820.0f, {800.0f, 120.0f}), "點這裡，輸入四個字");
    puzzle.KeyAnswer = &field;
    // Row 25 of the Pingxi story table: the station's hints.
    ui::answer_hint(world, board, Place::top(960.0f, {1000.0f, 300.0f}), ">看看招牌和它後面的房子，可以用中文輸入法打字_", item, {&field},
        {static_cast<int>(utf8::length(Item05_PingXiStation::answer))}, 25);

    SceneObject& solved = ui::solved_card(world, panel, photograph, ">明通雅舍，沒錯_\n>照片已收進相簿_");
    puzzle.Complete_Obj = {&board, &solved};
    panel.set_active(false);
    return panel;
}

} // namespace pingxi
