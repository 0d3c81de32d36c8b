/*
 * Feeds the frame's typed text into the focused field and copies the result to its widgets. Each
 * frame update() first lets type() edit `text`, if the field has the focus, and then show()
 * rebuilds what the widgets display, so a change made to `text` by other code appears at the next
 * update too. Lengths and cuts go through utf8, in characters rather than bytes.
 */
#include "platform/ui/input_field.h"

#include "platform/reference_map.h"
#include "platform/ui/text.h"
#include "platform/utf8.h"
#include "platform/world.h"

namespace pingxi {
namespace {

constexpr char backspace = '\b';

bool is_control(char byte)
{
    // Where char is signed, a UTF-8 byte such as 0xE4 is negative and would pass as below 0x20
    // without this cast.
    const auto code = static_cast<unsigned char>(byte);
    return code < 0x20 || code == 0x7F;
}

} // namespace

void InputField::remap_references(const ReferenceMap& map)
{
    map.remap(text_component);
    map.remap(placeholder);
}

InputField* focused_field(const World& world)
{
    InputField* found = nullptr;
    world.for_each_live_component([&found](Component& component) {
        if (auto* field = component_cast<InputField>(component); field && field->focused())
            found = field;
    });
    return found;
}

void InputField::on_disable() { focused_ = false; }

void InputField::update()
{
    if (focused_)
        type(world().input().typed_text());
    show();
}

void InputField::type(std::string_view typed)
{
    for (std::size_t at = 0; at < typed.size();) {
        const std::size_t size = utf8::prefix_bytes(typed.substr(at), 1);
        const std::string_view character = typed.substr(at, size);
        at += size;
        if (character.front() == backspace) {
            const std::size_t held = utf8::length(text);
            // For "aé", 3 bytes and 2 characters, one character is kept, which is 1 byte. The test
            // for 0 keeps the unsigned held - 1 from wrapping on empty text.
            text.resize(held > 0 ? utf8::prefix_bytes(text, held - 1) : 0);
        } else if (is_control(character.front())) {
            // One line: line breaks and other control keys type nothing.
        } else if (character_limit <= 0 || utf8::length(text) < static_cast<std::size_t>(character_limit)) {
            // The limit is tested for each character, so long input is cut where the field fills
            // up, and a backspace earlier in the same input makes room.
            text += character;
        }
    }
}

void InputField::show()
{
    // What an input method is still composing shows after the text, not in it.
    const std::string composing = focused_ ? world().input().composition() : std::string();
    if (text_component) {
        if (content_type == ContentType::password) {
            std::string dots;
            for (std::size_t i = utf8::length(text); i > 0; --i)
                dots += "•";
            text_component->set_text(std::move(dots));
        } else {
            text_component->set_text(text + composing);
        }
    }
    // Text still being composed hides the placeholder as well, though `text` is empty until it is
    // committed.
    if (placeholder)
        placeholder->set_enabled(text.empty() && composing.empty());
}

} // namespace pingxi
