#pragma once

#include "platform/component.h"

#include <optional>
#include <string>

namespace pingxi {

class SceneObject;
class TextReveal;

// The guide's title box: reveals one line at a time and hides the box 3
// seconds after the last line, whoever spoke it.
class TitleContentText : public Component {
public:
    SceneObject* Obj = nullptr;
    TextReveal* TitleTypeCode = nullptr;

    static constexpr float shown_for = 3.0f;
    // For a line the player must act on, such as how far there is to go:
    // time to read it to the end once it is revealed.
    static constexpr float long_line_shown_for = 6.0f;

    // Shows nothing by itself: callers show the box first where it should
    // be seen. The box hides `seconds` after the line.
    void TitleText(std::optional<std::string> a, float seconds = shown_for);
    // How many lines it has been given, and the last, for a run's transcript
    // (the widget shows only what is revealed so far).
    int lines_spoken() const { return lines_spoken_; }
    const std::optional<std::string>& last_line() const { return last_line_; }

protected:
    void update() override;

private:
    // Time left before Obj hides; 0 or less: no hiding pending.
    float time = 0.0f;
    int lines_spoken_ = 0;
    std::optional<std::string> last_line_;
};

} // namespace pingxi
