// The letter in the green post box, in two steps: the coordinates engraved
// on the box, then the sentence the letter asks, which the field takes in
// small letters whatever the player types.
#include "app/scenes/typed_answer_files.h"

#include "collection/Item.h"
#include "platform/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/utf8.h"
#include "platform/world.h"
#include "puzzles/AnswerHint.h"
#include "puzzles/Item08_MailBox.h"

namespace pingxi {

namespace {

// Lays out what both steps have in common, the task line and a paper card with a note, and returns
// the card for the caller to hang its own clue on. The note takes the card from 30 to 200 down, so
// a clue must start below 200 and end within the given height.
Image& clue_card(World& world, SceneObject& view, const std::string& task, const std::string& note, float height)
{
    ui::label(world, "Task", view, Place::top(30.0f, {1000.0f, 80.0f}), task, 40.0f, ui::palette::terminal, Text::Alignment::middle_left);
    Image& card = ui::panel(world, "Clue", view, Place::top(130.0f, {1000.0f, height}), ui::palette::paper);
    ui::label(world, "Note", card.object(), Place::top(30.0f, {920.0f, 170.0f}), note, 40.0f, ui::palette::ink, Text::Alignment::upper_left);
    return card;
}

} // namespace

SceneObject& build_mailbox_file(const PuzzleFile& file, Item& item, Polaroid& photograph)
{
    World& world = file.world;
    SceneObject& panel = ui::group(world, "File " + item.ID, file.files, Place::fill());
    auto& puzzle = panel.add_component<Item08_MailBox>();
    puzzle.Item = &item;
    puzzle.GetPolaroid = &photograph;

    SceneObject& first = ui::group(world, "Board", panel, Place::fill());
    Image& plate_card = clue_card(world, first, ">輸入郵筒鐵牌上的號碼_", "郵筒側面釘著一塊生鏽的鐵牌，\n號碼只看得清開頭。美雲老師說，\n她把同一個號碼繡在布邊了。", 520.0f);
    // The plate: rust has eaten all but the number's first two digits.
    Image& plate = ui::panel(world, "Plate", plate_card.object(), Place::top(240.0f, {760.0f, 200.0f}), Color{0.50f, 0.52f, 0.55f, 1.0f});
    ui::label(world, "Digits", plate.object(), Place::fill(30.0f), std::string("53."), 96.0f, Color{0.18f, 0.20f, 0.22f, 1.0f},
        Text::Alignment::middle_left);
    ui::panel(world, "Rust", plate.object(), Place::centre({90.0f, 0.0f}, {500.0f, 150.0f}), Color{0.55f, 0.30f, 0.16f, 0.95f});
    InputField& number = ui::answer_field(world, "KeyAnswer", first, Place::top(720.0f, {800.0f, 120.0f}), "點這裡，輸入號碼");
    puzzle.KeyAnswer = &number;
    // Rows 28 and 29 of the Pingxi story table: the mailbox's hints.
    ui::answer_hint(world, first, Place::top(870.0f, {1000.0f, 300.0f}), ">小數點也要打_", item, {&number},
        {static_cast<int>(utf8::length(Item08_MailBox::first_answer))}, 28);

    SceneObject& second = ui::group(world, "SecondQuestion", panel, Place::fill());
    Image& letter = clue_card(world, second, ">郵筒打開了，信裡有一句話_",
        "信是三十年前寫給美雲老師的。英文被雨水暈開，\n只剩每個字的頭一個字母。把整句寫上天燈，\n替寄信的人再問她一次。", 560.0f);
    Image& sentence = ui::panel(world, "Letter", letter.object(), Place::top(230.0f, {900.0f, 300.0f}), Color{0.99f, 0.97f, 0.92f, 1.0f});
    ui::label(world, "Sentence", sentence.object(), Place::fill(16.0f), std::string("W····  Y··  L···  T·  T·····\nT·······  W···  M·?\n（你願意和我一起去旅行嗎？）"),
        48.0f, Color{0.20f, 0.26f, 0.50f, 1.0f});
    InputField& words = ui::answer_field(world, "KeyAnswer2", second, Place::top(740.0f, {1000.0f, 120.0f}), "點這裡，用英文寫下那句話（不含問號）");
    puzzle.KeyAnswer2 = &words;
    ui::answer_hint(world, second, Place::top(880.0f, {1000.0f, 300.0f}), ">任務完成了，最後這句可以慢慢打；大小寫都可以_", item, {&words},
        {static_cast<int>(utf8::length(Item08_MailBox::second_answer))}, 29).SolvedAt = 2;

    // The letter's own words, with what they say beside them.
    SceneObject& final_card = ui::solved_card(world, panel, photograph,
        "「Would you like to travel together with me?」\n（你願意和我一起去旅行嗎？）\n>寫上天燈了，照片已收進相簿_");
    puzzle.Complete_Obj = {&first, &second, &final_card};
    second.set_active(false);
    panel.set_active(false);
    return panel;
}

} // namespace pingxi
