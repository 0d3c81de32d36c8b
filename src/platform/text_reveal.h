#pragma once

#include "platform/component.h"

#include <optional>
#include <string>

namespace pingxi {

class Text;

// Reveals the text of the text widget on its object, character by character
// (UTF-8 characters, not bytes). When it is switched on it takes the widget's
// text as the text to reveal and starts from the first character; restart()
// starts again from the first character. Characters not yet revealed show as
// `placeholder` (nothing when empty). No text reveals as no text. Switched
// off halfway, it leaves the whole text in the widget. A speed of 0 or less
// shows the whole text at once.
class TextReveal : public Copyable<TextReveal> {
public:
    // Characters revealed per second.
    float characters_per_second = 30.0f;
    std::string placeholder;

    void restart();
    bool is_revealing() const { return revealing_; }

protected:
    void on_enable() override;
    void on_disable() override;
    void update() override;

private:
    void show();
    void set_revealing(bool revealing);

    Text* text_ = nullptr;
    std::optional<std::string> full_;
    float elapsed_ = 0.0f;
    std::size_t shown_characters_ = 0;
    bool revealing_ = false;
};

} // namespace pingxi
