#include "platform/text_reveal.h"

#include "platform/scene_object.h"
#include "platform/ui/text.h"
#include "platform/utf8.h"
#include "platform/world.h"

#include <algorithm>

namespace pingxi {

void TextReveal::restart()
{
    set_revealing(true);
    elapsed_ = 0.0f;
    shown_characters_ = 0;
    // Off, it leaves the widget alone: it takes the widget's text when it comes on.
    if (is_live())
        show();
}

void TextReveal::on_enable()
{
    text_ = object().get_component<Text>();
    full_ = text_ ? text_->text() : std::nullopt;
    restart();
}

void TextReveal::on_disable()
{
    // Put the whole text back, so that a widget hidden halfway keeps its
    // text for the next time the effect takes it.
    if (revealing_ && text_)
        text_->set_text(full_);
    set_revealing(false);
}

void TextReveal::update()
{
    if (!revealing_) {
        set_updating(false);
        return;
    }
    elapsed_ += world().delta_time();
    const std::size_t total = full_ ? utf8::length(*full_) : 0;
    const std::size_t due = characters_per_second > 0.0f
        ? std::min(total, static_cast<std::size_t>(elapsed_ * characters_per_second))
        : total;
    if (due != shown_characters_) {
        shown_characters_ = due;
        show();
    }
    set_revealing(due < total);
}

void TextReveal::set_revealing(bool revealing)
{
    revealing_ = revealing;
    // A revealed text has nothing to do per frame: a long chat costs none.
    set_updating(revealing);
}

void TextReveal::show()
{
    if (!text_)
        return;
    if (!full_) {
        text_->set_text(std::nullopt);
        return;
    }
    std::string shown = full_->substr(0, utf8::prefix_bytes(*full_, shown_characters_));
    for (std::size_t hidden = utf8::length(*full_) - shown_characters_; hidden > 0; --hidden)
        shown += placeholder;
    text_->set_text(std::move(shown));
}

} // namespace pingxi
