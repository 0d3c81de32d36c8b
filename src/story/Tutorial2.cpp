/*
 * A true result from count_search() leads to complete(), which records the item in memory and in
 * the prefs before it closes the AR view and opens the folder.
 */
#include "story/Tutorial2.h"

#include "collection/Item.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "state/ProgressKeys.h"
#include "story/SearchCount.h"
#include "story/Tandro.h"

#include <string>

namespace pingxi {

void Tutorial2::update()
{
    // With the target out of view the count keeps its value and later goes on from there.
    if (!TestObj->active_self())
        return;
    if (state > 100)
        return;
    if (count_search(state, *LoadText))
        complete();
}

void Tutorial2::complete()
{
    Item01_USB->Get = true;
    world().prefs().set_int(ProgressKeys::ItemGot(Item01_USB->ID), 1);
    _AR->set_active(false);
    _Folder->set_active(true);
    Tandro->FeaturesButton[3]->set_active(true);
    LoadText->set_text(std::string{});
    world().destroy(object());
    world().device().vibrate();
    // The object goes at the end of the frame; the count never runs again.
    state = 101;
}

} // namespace pingxi
