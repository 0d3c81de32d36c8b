/*
 * Three builders of interface parts: a paper box that takes typed text, a hidden card with a
 * photograph's two pictures, and a line of hints tied to an item and its input fields. Each
 * creates its objects under the parent it is given and hands back a reference, so showing or
 * wiring them further is up to the caller.
 */
#include "app/scenes/typed_answer_files.h"

#include "collection/Polaroid.h"
#include "platform/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "puzzles/AnswerHint.h"

namespace pingxi::ui {

InputField& answer_field(World& world, std::string name, SceneObject& parent, const Place& place, const std::string& prompt)
{
    Image& box = panel(world, std::move(name), parent, place, palette::paper);
    auto& field = box.object().add_component<InputField>();
    // Half the box's height, at most 48: a box 80 high gets 40 and a placeholder of 32, one of 96
    // or more gets 48 and 38.4.
    const float font_size = std::min(48.0f, place.size.y * 0.5f);
    field.placeholder = &label(world, "Placeholder", box.object(), Place::fill(16.0f), prompt, font_size * 0.8f,
        Color{0.55f, 0.53f, 0.50f, 1.0f}, Text::Alignment::middle_left);
    field.text_component = &label(world, "Text", box.object(), Place::fill(16.0f), std::string(), font_size, palette::ink,
        Text::Alignment::middle_left);
    return field;
}

SceneObject& solved_card(World& world, SceneObject& panel, const Polaroid& photograph, const std::string& lines)
{
    SceneObject& solved = group(world, "Solved", panel, Place::fill());
    Image& card = ui::panel(world, "Card", solved, Place::top(60.0f, {760.0f, 700.0f}), palette::paper);
    picture(world, "Photo", card.object(), Place::top(30.0f, {700.0f, 525.0f}), photograph.Photo);
    picture(world, "Title", card.object(), Place::bottom(25.0f, {440.0f, 100.0f}), photograph.HandWrite);
    label(world, "Done", solved, Place::top(820.0f, {1000.0f, 300.0f}), lines, 44.0f, palette::terminal);
    // Hides the card and the lines under it together, until the holder of the returned object
    // activates it.
    solved.set_active(false);
    return solved;
}

AnswerHint& answer_hint(World& world, SceneObject& board, const Place& place, const std::string& first, Item& item,
    std::vector<InputField*> fields, std::vector<int> lengths, int hint_row)
{
    Text& lines = label(world, "Hint", board, place, first, 34.0f, palette::terminal, Text::Alignment::upper_left);
    auto& hint = lines.object().add_component<AnswerHint>();
    // Only the address is kept, as with the fields, so the item must outlive the hint.
    hint.Item = &item;
    hint.KeyAnswer = std::move(fields);
    hint.Length = std::move(lengths);
    hint.HintRow = hint_row;
    hint.Status = &lines;
    return hint;
}

} // namespace pingxi::ui
