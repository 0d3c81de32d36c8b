/*
 * Compares the mission's stored progress, 0 when there is none, with in_progress, and switches
 * only content whose state differs.
 */
#include "app/scenes/MissionGate.h"

#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace pingxi {

void MissionGate::update()
{
    const bool running = world().prefs().get_int(mission, 0) == in_progress;
    for (SceneObject* shown : content)
        if (shown->active_self() != running)
            shown->set_active(running);
}

} // namespace pingxi
