#pragma once

#include "platform/component.h"

#include <string>
#include <string_view>

namespace pingxi {

class Text;
class World;

// A one-line input field. While it has the focus, the frame's typed text goes
// into it (the pointer routing gives the focus to the field pressed last).
// `text_component` shows the text, as dots for a password field; the
// placeholder is switched on only while the field is empty. Typing "\b"
// deletes the last character. A hidden field loses the focus.
class InputField : public Copyable<InputField> {
public:
    enum class ContentType { standard, password };

    std::string text;
    ContentType content_type = ContentType::standard;
    // Most characters (not bytes) it holds; 0 means no limit.
    int character_limit = 0;
    Text* text_component = nullptr;
    Text* placeholder = nullptr;

    bool focused() const { return focused_; }
    void set_focused(bool focused) { focused_ = focused; }

    void remap_references(const ReferenceMap& map) override;

protected:
    void on_disable() override;
    void update() override;

private:
    void type(std::string_view typed);
    void show();

    bool focused_ = false;
};

// The field that has the focus, for a front end that shows a keyboard; null
// when none has.
InputField* focused_field(const World& world);

} // namespace pingxi
