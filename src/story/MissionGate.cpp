/*
 * Compares the stored mission state with shown_at each frame and switches only the content objects
 * that differ.
 */
#include "story/MissionGate.h"

#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace pingxi {

bool MissionGate::running() const { return world().prefs().get_int(mission, 0) == in_progress; }

void MissionGate::update()
{
    // A mission without a stored value counts as 0.
    const bool wanted = world().prefs().get_int(mission, 0) == shown_at || (also_while && also_while->active_self());
    for (SceneObject* shown : content)
        if (shown->active_self() != wanted)
            shown->set_active(wanted);
}

} // namespace pingxi
