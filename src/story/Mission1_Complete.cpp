/*
 * Steps the search count while the target object is active and the mission's key reads 1.
 * Completion sets the key to 2, which closes that same guard, so the search cannot complete again
 * unless the key returns to 1.
 */
#include "story/Mission1_Complete.h"

#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "state/ProgressKeys.h"
#include "story/SearchCount.h"

#include <string>

namespace pingxi {

void Mission1_Complete::update()
{
    if (!DetectObj->active_self() || state > 100 || world().prefs().get_int(ProgressKeys::MissionPingXi(1), 0) != 1)
        return;
    // True comes one counted frame after "100%" was shown.
    if (count_search(state, *LoadText))
        complete();
}

void Mission1_Complete::complete()
{
    // Only the mission key: the mission's item comes from its sequence.
    world().prefs().set_int(ProgressKeys::MissionPingXi(1), 2);
    _AR->set_active(false);
    _Home->set_active(true);
    MainUI->set_active(true);
    object().set_active(false);
    LoadText->set_text(std::string{});
    world().device().vibrate();
}

} // namespace pingxi
