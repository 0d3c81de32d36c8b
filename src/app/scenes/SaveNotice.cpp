/*
 * Builds a strip of text on its own canvas and shows it for as long as the preference store
 * reports that saving fails.
 */
#include "app/scenes/SaveNotice.h"

#include "app/scenes/ui_builder.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/world.h"

#include <string>

namespace pingxi {

SaveNotice& SaveNotice::add_to(World& world)
{
    SceneObject& canvas = ui::canvas(world, "SaveNotice", 90);
    auto& notice = canvas.add_component<SaveNotice>();
    notice.line = &ui::plate(world, "Not saved", canvas, Place::bottom(236.0f, {1040.0f, 96.0f}), std::string(not_saved), 34.0f,
        ui::palette::lantern_soft).object();
    // The component sits on the canvas, not on the line it hides, so its own object stays active
    // to show the line later.
    notice.line->set_active(false);
    return notice;
}

void SaveNotice::update()
{
    const bool failing = world().prefs().saving_fails();
    if (line->active_self() != failing)
        line->set_active(failing);
}

} // namespace pingxi
