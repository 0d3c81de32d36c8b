/*
 * Sets the ring afresh each frame; a mission with no stored number counts as 0, so its ring can
 * show.
 */
#include "map/ReachRing.h"

#include "map/Landmark.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace pingxi {

void ReachRing::update()
{
    ring->set_active(landmark->object().active_in_hierarchy() && landmark->Open
        && world().prefs().get_int(landmark->MissionName, 0) != 2);
}

} // namespace pingxi
