#pragma once

#include "platform/rotation.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pingxi {

// A question a run asks of the game: how a progress key compares with a
// whole number, or whether an object is shown.
struct HeadlessCondition {
    enum class Kind { key, shown, hidden, empty };
    enum class Compare { equal, not_equal, less, less_equal, greater, greater_equal };

    Kind kind = Kind::key;
    std::string name; // the key, the object or the input field's object
    Compare compare = Compare::equal;
    int value = 0;

    bool holds_for(int key_value) const;
};

// One step of a headless run. Points are screen pixels, origin bottom-left.
struct HeadlessCommand {
    enum class Kind { tap, tap_object, drag, type, wait, frames, target_in, target_out, screenshot, wait_until, mark, walk_to, walk_along, drag_object, wait_up_to };

    Kind kind = Kind::frames;
    int line = 0;
    Vec2 from{0.0f};       // tap, drag
    Vec2 to{0.0f};         // drag
    float seconds = 0.0f;  // drag, wait
    int count = 0;         // frames
    std::string text;      // the object's or target's name, the typed text, the file, the mark
    std::string onto;      // drag_object: the object dragged onto; empty: by `to`, in pixels
    HeadlessCondition condition;           // wait_until, wait_up_to
    std::vector<HeadlessCondition> when; // the command runs only while all of these hold
};

// The little language of headless runs, a command a line:
//   tap X Y | tap-object NAME | drag X1 Y1 X2 Y2 [SECONDS] | type TEXT |
//   wait SECONDS | frames N | target-in NAME | target-out NAME |
//   screenshot FILE.png | wait-until CONDITION | mark TEXT |
//   walk-to NAME | walk-along FILE.gpx (beside the script) | drag-object NAME to NAME |
//   drag-object NAME by DX DY | wait-up-to SECONDS CONDITION |
//   when CONDITION: COMMAND (and when A: when B: COMMAND, both to hold)
// where a CONDITION is KEY OP N (OP one of == != < <= > >=), shown NAME,
// hidden NAME or empty NAME (an input field with no text). `when` makes a
// script resumable: run again on the same data folder after a stop at any
// moment, it does only what is left to do.
// Blank lines and lines starting with # are skipped. A name, a text or a
// file is the rest of the line, spaces and all.
class HeadlessScript {
public:
    static constexpr float default_drag_seconds = 0.25f;
    // Game time a wait-until waits before the run fails.
    static constexpr float longest_wait_seconds = 600.0f;

    // Null, with `error` naming the line and what is wrong there, when a
    // line is not a command.
    static std::optional<std::vector<HeadlessCommand>> parse(std::string_view text, std::string& error);
};

} // namespace pingxi
