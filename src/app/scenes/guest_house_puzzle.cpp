// The postcard at the guest house's desk: the English name of a studio in
// the old street, one word a field, spelt as the studio's sign spells it.
#include "app/scenes/typed_answer_files.h"

#include "collection/Item.h"
#include "platform/scene_object.h"
#include "platform/ui/image.h"
#include "platform/utf8.h"
#include "platform/world.h"
#include "puzzles/Item06_MingTong.h"

namespace pingxi {

SceneObject& build_guest_house_file(const PuzzleFile& file, Item& item, Polaroid& photograph)
{
    World& world = file.world;
    SceneObject& panel = ui::group(world, "File " + item.ID, file.files, Place::fill());
    auto& puzzle = panel.add_component<Item06_MingTong>();
    puzzle.Item = &item;
    puzzle.GetPolaroid = &photograph;

    SceneObject& board = ui::group(world, "Board", panel, Place::fill());
    ui::label(world, "Task", board, Place::top(30.0f, {1000.0f, 80.0f}), std::string(">拼出工作室的英文名字 (5 個字)_"), 40.0f,
        ui::palette::terminal, Text::Alignment::middle_left);
    Image& card = ui::panel(world, "Clue", board, Place::top(130.0f, {1000.0f, 560.0f}), ui::palette::paper);
    ui::label(world, "Note", card.object(), Place::top(30.0f, {920.0f, 230.0f}),
        std::string("明信片背面蓋著老街一間工作室的章，\n下面一行是工作室招牌上的英文名字，\n蓋歪了，只看得清每個字的頭一個字母。"), 38.0f,
        ui::palette::ink, Text::Alignment::upper_left);
    // The stamp: the Chinese name whole, the English one smudged to its initials.
    Image& stamp = ui::panel(world, "Stamp", card.object(), Place::top(290.0f, {860.0f, 220.0f}), Color{0.72f, 0.20f, 0.18f, 1.0f});
    ui::label(world, "Words", stamp.object(), Place::fill(12.0f), std::string("美雲布藝工作室\nM··  Y··  C····  S····  S·····"), 50.0f,
        ui::palette::paper);
    puzzle.KeyAnswer.clear();
    std::vector<int> lengths;
    for (int k = 0; k < 5; ++k) {
        const float down = 740.0f + 125.0f * static_cast<float>(k);
        ui::label(world, "Number" + std::to_string(k + 1), board, {.anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .at = {-420.0f, -down}, .size = {120.0f, 105.0f}},
            std::to_string(k + 1) + ".", 44.0f, ui::palette::terminal);
        puzzle.KeyAnswer.push_back(&ui::answer_field(world, "KeyAnswer" + std::to_string(k + 1), board,
            {.anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .at = {60.0f, -down}, .size = {760.0f, 105.0f}}, "第 " + std::to_string(k + 1) + " 個英文字"));
        lengths.push_back(static_cast<int>(utf8::length(Item06_MingTong::answers[static_cast<std::size_t>(k)])));
    }
    // Row 26 of the Pingxi story table: the guest house's hints.
    ui::answer_hint(world, board, Place::top(1380.0f, {1000.0f, 260.0f}), ">章上的英文，就是招牌上「美雲布藝工作室」的英文名字；每個字開頭大寫_",
        item, puzzle.KeyAnswer, std::move(lengths), 26);

    SceneObject& solved = ui::solved_card(world, panel, photograph, ">Mei Yun Cloth Skill Studio_\n>美雲布藝工作室的英文名字，沒錯_\n>照片已收進相簿_");
    puzzle.Complete_Obj = {&board, &solved};
    panel.set_active(false);
    return panel;
}

} // namespace pingxi
