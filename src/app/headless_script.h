#pragma once

#include "platform/rotation.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pingxi {

// One step of a headless run. Points are screen pixels, origin bottom-left.
struct HeadlessCommand {
    enum class Kind { tap, tap_object, drag, type, wait, frames, target_in, target_out, screenshot };

    Kind kind = Kind::frames;
    int line = 0;
    Vec2 from{0.0f};       // tap, drag
    Vec2 to{0.0f};         // drag
    float seconds = 0.0f;  // drag, wait
    int count = 0;         // frames
    std::string text;      // the object's or target's name, the typed text, the file
};

// The little language of headless runs, a command a line:
//   tap X Y | tap-object NAME | drag X1 Y1 X2 Y2 [SECONDS] | type TEXT |
//   wait SECONDS | frames N | target-in NAME | target-out NAME |
//   screenshot FILE.png
// Blank lines and lines starting with # are skipped. A name, a text or a
// file is the rest of the line, spaces and all.
class HeadlessScript {
public:
    static constexpr float default_drag_seconds = 0.25f;

    // Null, with `error` naming the line and what is wrong there, when a
    // line is not a command.
    static std::optional<std::vector<HeadlessCommand>> parse(std::string_view text, std::string& error);
};

} // namespace pingxi
