#include "map/BlinkLight.h"

#include "platform/halo.h"
#include "platform/scene_object.h"

namespace pingxi {

// Hiding the object stops its sequences; starting again on each show keeps
// the glow blinking when the story hides and shows a landmark. Switching only
// the component off leaves the running one going.
void BlinkLight::on_enable()
{
    if (!is_sequence_running("Blink"))
        start_sequence("Blink", Blink());
}

ScriptedSequence BlinkLight::Blink()
{
    for (;;) {
        if (auto* halo = object().get_component<Halo>())
            halo->set_enabled(!halo->enabled());
        co_await seconds(blinkDuration);
    }
}

} // namespace pingxi
