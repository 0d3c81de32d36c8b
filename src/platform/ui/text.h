#pragma once

#include "platform/component.h"
#include "platform/ui/color.h"

#include <optional>
#include <string>

namespace pingxi {

// A text widget. Its text may be no text at all, which shows nothing and is
// not the same as empty text.
class Text : public Copyable<Text> {
public:
    enum class Alignment { upper_left, upper_center, middle_left, middle_center };

    const std::optional<std::string>& text() const { return text_; }
    void set_text(std::optional<std::string> text) { text_ = std::move(text); }
    // The text as drawn: nothing for no text.
    std::string shown() const { return text_.value_or(std::string{}); }

    Color color = Color::white();
    float font_size = 40.0f;
    Alignment alignment = Alignment::upper_left;

private:
    std::optional<std::string> text_ = std::string{};
};

} // namespace pingxi
