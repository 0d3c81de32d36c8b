#include "dialogue/TitleContentText.h"

#include "platform/scene_object.h"
#include "platform/text_reveal.h"
#include "platform/ui/text.h"
#include "platform/world.h"

namespace pingxi {

void TitleContentText::TitleText(std::optional<std::string> a, float seconds)
{
    // The reveal takes the widget's text only when it is switched on, so it
    // goes off, the text changes, and it comes on again.
    TitleTypeCode->set_enabled(false);
    last_line_ = a;
    object().get_component<Text>()->set_text(std::move(a));
    TitleTypeCode->set_enabled(true);
    TitleTypeCode->restart();
    time = seconds;
    ++lines_spoken_;
}

void TitleContentText::update()
{
    if (time <= 0.0f)
        return;
    time -= world().delta_time();
    if (time <= 0.0f)
        Obj->set_active(false);
}

} // namespace pingxi
