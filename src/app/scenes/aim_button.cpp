/*
 * Makes a button that moves one target of the simulated tracker in and out of view, its caption
 * naming what the next press will do.
 */
#include "app/scenes/aim_button.h"

#include "app/scenes/CameraStandIns.h"
#include "platform/ar/simulated_tracker.h"
#include "platform/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace pingxi {

Button& aim_button(World& world, SceneObject& parent, const Place& place, SimulatedTracker& tracker, const std::string& target,
    const std::string& caption)
{
    const std::string aim = "對準" + caption;
    const std::string away = "移開" + caption;
    Button& button = ui::button(world, "Aim " + target, parent, place, ui::palette::dusk, aim, nullptr);
    // Relies on ui::button() giving its text child the name "Caption"; the result is used without
    // a check.
    Text& shown = *button.object().find_child("Caption")->get_component<Text>();
    // The strings are copied because the callback outlives this call, while the tracker is held by
    // reference and must outlive the button. Asking the tracker on each press saves keeping a
    // second flag here.
    button.on_click([&tracker, &shown, target, aim, away] {
        if (tracker.in_view(target)) {
            tracker.take_out_of_view(target);
            shown.set_text(aim);
        } else {
            tracker.put_in_view(target);
            shown.set_text(away);
        }
    });
    // It gives way while a camera beside the buttons shows its picture.
    if (auto* stand_ins = tracker.object().get_component<CameraStandIns>())
        stand_ins->buttons.push_back(&button.object());
    return button;
}

} // namespace pingxi
