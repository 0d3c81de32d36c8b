// The loom card at the studio: four digits counted off the threads of the
// loom, each shown back as the letter the studio's code gives it, under a
// skylight that opens over the card.
#include "app/scenes/typed_answer_files.h"

#include "collection/Item.h"
#include "platform/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/world.h"
#include "puzzles/Item07_MeiYun.h"

namespace pingxi {

namespace {

struct Thread {
    const char* colour;
    Color shade;
};
// The order here is the left-to-right order on the card, and each entry pairs by index with the
// same entry of `counts`. The colour's character also goes into object names and the caption under
// the column.
constexpr Thread threads[] = {
    {"紅", {0.80f, 0.22f, 0.20f, 1.0f}},
    {"白", {0.95f, 0.94f, 0.90f, 1.0f}},
    {"藍", {0.20f, 0.30f, 0.62f, 1.0f}},
    {"黑", {0.12f, 0.12f, 0.14f, 1.0f}},
};
// How many threads of each colour the card shows: the answer, counted.
constexpr int counts[] = {4, 2, 3, 5};

} // namespace

// Builds the whole file under `file.files` and hands it back inactive, so the caller has to
// activate the panel to show it. The puzzle keeps pointers to `item` and `photograph`, so both
// must outlive it.
SceneObject& build_studio_file(const PuzzleFile& file, Item& item, Polaroid& photograph)
{
    World& world = file.world;
    SceneObject& panel = ui::group(world, "File " + item.ID, file.files, Place::fill());
    auto& puzzle = panel.add_component<Item07_MeiYun>();
    puzzle.Item = &item;
    puzzle.GetPolaroid = &photograph;

    SceneObject& board = ui::group(world, "Board", panel, Place::fill());
    ui::label(world, "Task", board, Place::top(30.0f, {1000.0f, 80.0f}), std::string(">數一數每種顏色的線，一格填一個數字_"), 40.0f,
        ui::palette::terminal, Text::Alignment::middle_left);
    Image& card = ui::panel(world, "Clue", board, Place::top(130.0f, {1000.0f, 600.0f}), ui::palette::paper);
    ui::label(world, "Note", card.object(), Place::top(24.0f, {920.0f, 110.0f}), std::string("織布卡上，四種顏色的線依序排開。\n天窗打開，就看得清楚了。"),
        36.0f, ui::palette::ink, Text::Alignment::upper_left);
    // Sized up front because the loop fills it by index and out of order: 0 to 3 hold the letters,
    // 4 to 7 the typed line above them, and slot 4 is written before slot 0. `KeyAnswer` is
    // appended to instead, so it starts empty.
    puzzle.Answer.assign(8, nullptr);
    puzzle.KeyAnswer.clear();
    for (int k = 0; k < 4; ++k) {
        // Column centres fall at -375, -125, 125 and 375; at 220 wide they leave gaps of 30.
        const float x = -375.0f + 250.0f * static_cast<float>(k);
        SceneObject& column = ui::group(world, std::string("Threads ") + threads[k].colour, card.object(),
            {.anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .at = {x, -150.0f}, .size = {220.0f, 330.0f}});
        ui::panel(world, "Ground", column, Place::fill(), Color{0.86f, 0.80f, 0.70f, 1.0f});
        for (int t = 0; t < counts[k]; ++t) {
            // Spreads the threads evenly from -90 to 90: four lie at -90, -30, 30 and 90, five lie
            // 45 apart. The conditional keeps the divisor at 1 for a single thread, which would
            // otherwise divide by zero.
            const float at = -90.0f + 180.0f * static_cast<float>(t) / static_cast<float>(counts[k] - 1 > 0 ? counts[k] - 1 : 1);
            ui::panel(world, "Thread" + std::to_string(t + 1), column, Place::centre({at, 0.0f}, {14.0f, 300.0f}), threads[k].shade);
        }
        ui::label(world, std::string("Colour ") + threads[k].colour, card.object(),
            {.anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .at = {x, -490.0f}, .size = {220.0f, 60.0f}}, std::string(threads[k].colour) + "線", 38.0f,
            ui::palette::ink);

        // Same x as the column: card and board share a centre line, so each field stands under the
        // colour it asks about.
        const float fx = -375.0f + 250.0f * static_cast<float>(k);
        InputField& field = ui::answer_field(world, "KeyAnswer" + std::to_string(k + 1), board,
            {.anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .at = {fx, -770.0f}, .size = {200.0f, 120.0f}}, "?");
        // One digit per field, matching the four lengths of 1 given to the hint below.
        field.character_limit = 1;
        puzzle.KeyAnswer.push_back(&field);
        puzzle.Answer[4 + k] = &ui::label(world, "Typed" + std::to_string(k + 1), board,
            {.anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .at = {fx, -910.0f}, .size = {200.0f, 60.0f}}, std::string("_"), 36.0f,
            ui::palette::terminal);
        puzzle.Answer[k] = &ui::label(world, "Letter" + std::to_string(k + 1), board,
            {.anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .at = {fx, -980.0f}, .size = {200.0f, 140.0f}}, std::string("_"), 110.0f,
            ui::palette::lantern_soft);
    }
    // Row 27 of the Pingxi story table: the studio's hints.
    ui::answer_hint(world, board, Place::top(1150.0f, {1000.0f, 260.0f}), ">數字對了，下面會拼出美雲老師的記號_", item, puzzle.KeyAnswer,
        {1, 1, 1, 1}, 27);
    // The skylight's shutter lies over the card and swings up out of the way.
    Image& shutter = ui::panel(world, "SkyLight", board, Place::top(130.0f, {1000.0f, 600.0f}), Color{0.30f, 0.22f, 0.18f, 0.96f});
    // A panel takes the pointer by default; this one must not catch taps while it covers the card.
    shutter.raycast_target = false;
    ui::label(world, "Shutter", shutter.object(), Place::fill(), std::string("天窗打開中……"), 48.0f, ui::palette::paper);
    puzzle.SkyLight = &shutter.object();

    SceneObject& solved = ui::solved_card(world, panel, photograph, ">4 2 3 5 — M I B X_\n>照片已收進相簿_");
    // The digits are spelled out again here, so a change to `counts` must be repeated in this
    // text.
    puzzle.Complete_Obj = {&board, &solved};
    panel.set_active(false);
    return panel;
}

} // namespace pingxi
