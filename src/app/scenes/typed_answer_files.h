#pragma once

// The item files of the fifth to eighth Pingxi missions, whose puzzles take
// typed answers, and the answer field they are made of.

#include "app/scenes/map_scene_parts.h"
#include "app/scenes/ui_builder.h"

#include <string>
#include <vector>

namespace pingxi {

class AnswerHint;
class InputField;
class Item08_MailBox;

SceneObject& build_station_file(const PuzzleFile& file, Item& item, Polaroid& photograph);
SceneObject& build_guest_house_file(const PuzzleFile& file, Item& item, Polaroid& photograph);
SceneObject& build_studio_file(const PuzzleFile& file, Item& item, Polaroid& photograph);
SceneObject& build_mailbox_file(const PuzzleFile& file, Item& item, Polaroid& photograph);

namespace ui {
// A one-line field the player types into (the platform's text input, an
// input method included), with `prompt` shown in grey while it is empty.
InputField& answer_field(World& world, std::string name, SceneObject& parent, const Place& place, const std::string& prompt);
// The solved view every typed-answer file ends on: the photograph earned and
// the terminal's last lines.
SceneObject& solved_card(World& world, SceneObject& panel, const Polaroid& photograph, const std::string& lines);
// The terminal lines under the fields: `first` until a try goes wrong, then
// the hints of the story table's row `hint_row` (AnswerHint).
AnswerHint& answer_hint(World& world, SceneObject& board, const Place& place, const std::string& first, Item& item,
    std::vector<InputField*> fields, std::vector<int> lengths, int hint_row);
} // namespace ui

} // namespace pingxi
