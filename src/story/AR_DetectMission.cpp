#include "story/AR_DetectMission.h"

#include "collection/Item.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "state/ProgressKeys.h"
#include "story/SearchCount.h"

namespace pingxi {

void AR_DetectMission::update()
{
    if (!DetectObj->active_self() || state > 100 || world().prefs().get_int(MissionID, 0) != 1)
        return;
    // The count stays at 100: shown again while the mission runs, the search
    // completes again at once.
    if (count_search(state, *LoadText))
        complete();
}

void AR_DetectMission::complete()
{
    GetItem->Get = true;
    world().prefs().set_int(ProgressKeys::ItemGot(GetItem->ID), 1);
    _AR->set_active(false);
    _Folder->set_active(true);
    object().set_active(false);
    LoadText->set_text(std::string{});
    world().device().vibrate();
}

} // namespace pingxi
