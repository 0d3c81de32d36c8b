// The letter in the green post box, in two steps: the coordinates engraved
// on the box, then the sentence the letter asks, which the field takes in
// small letters whatever the player types.
#include "app/scenes/typed_answer_files.h"

#include "collection/Item.h"
#include "platform/scene_object.h"
#include "platform/ui/image.h"
#include "platform/world.h"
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

// Both steps are built at once as groups filling the same panel, and one puzzle component on the
// panel holds the fields of both. The item and the photograph are kept by address and must outlive
// the panel.
SceneObject& build_mailbox_file(const PuzzleFile& file, Item& item, Polaroid& photograph)
{
    World& world = file.world;
    SceneObject& panel = ui::group(world, "File " + item.ID, file.files, Place::fill());
    auto& puzzle = panel.add_component<Item08_MailBox>();
    puzzle.Item = &item;
    puzzle.GetPolaroid = &photograph;

    SceneObject& first = ui::group(world, "Board", panel, Place::fill());
    Image& plate_card = clue_card(world, first, ">輸入郵筒鐵牌上的數字_", "郵筒側面釘著一塊生鏽的鐵牌，\n上面刻著一串數字，小數點也要打。", 520.0f);
    Image& plate = ui::panel(world, "Plate", plate_card.object(), Place::top(240.0f, {760.0f, 200.0f}), Color{0.50f, 0.52f, 0.55f, 1.0f});
    // Only a picture of the number: the puzzle gets the field but not these digits, so a change
    // here must be matched where the answer is checked.
    ui::label(world, "Digits", plate.object(), Place::fill(10.0f), std::string("53.426842"), 96.0f, Color{0.18f, 0.20f, 0.22f, 1.0f});
    // The card runs from 130 to 130 + 520 = 650, so the field at 720 clears it by 70.
    puzzle.KeyAnswer = &ui::answer_field(world, "KeyAnswer", first, Place::top(720.0f, {800.0f, 120.0f}), "點這裡，輸入數字");

    SceneObject& second = ui::group(world, "SecondQuestion", panel, Place::fill());
    Image& letter = clue_card(world, second, ">郵筒打開了，信裡問了一句話_", "信紙上只有一句英文，\n照著信上的句子回答寄信的人。", 520.0f);
    Image& sentence = ui::panel(world, "Letter", letter.object(), Place::top(230.0f, {900.0f, 240.0f}), Color{0.99f, 0.97f, 0.92f, 1.0f});
    ui::label(world, "Sentence", sentence.object(), Place::fill(16.0f), std::string("Would You Like To Travel\nTogether With Me?"), 52.0f,
        Color{0.20f, 0.26f, 0.50f, 1.0f});
    puzzle.KeyAnswer2 = &ui::answer_field(world, "KeyAnswer2", second, Place::top(700.0f, {1000.0f, 120.0f}), "點這裡，輸入那句話（不含問號）");
    ui::label(world, "Hint", second, Place::top(840.0f, {1000.0f, 150.0f}), std::string(">任務完成了，最後這句可以慢慢打_\n>大小寫都可以_"), 34.0f,
        ui::palette::terminal, Text::Alignment::upper_left);

    SceneObject& final_card = ui::solved_card(world, panel, photograph, ">would you like to travel together with me_\n>照片已收進相簿_");
    // In playing order: the first step, the second step, then the solved card.
    puzzle.Complete_Obj = {&first, &second, &final_card};
    // The second step covers the same area as the first, so it has to start hidden. The first
    // stays active inside the closed panel and is what shows when the panel is opened.
    second.set_active(false);
    panel.set_active(false);
    return panel;
}

} // namespace pingxi
