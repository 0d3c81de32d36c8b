#include "story/MissionGate.h"

#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace pingxi {

bool MissionGate::running() const { return world().prefs().get_int(mission, 0) == in_progress; }

void MissionGate::update()
{
    const bool shown_now = running();
    for (SceneObject* shown : content)
        if (shown->active_self() != shown_now)
            shown->set_active(shown_now);
}

} // namespace pingxi
