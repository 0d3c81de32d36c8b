/*
 * In frames with the targets in view the count goes to count_search(), and its true result runs
 * complete(), which marks the photograph as got in memory and in the prefs, then swaps the AR view
 * for the main interface.
 */
#include "story/Tutorial1.h"

#include "collection/Polaroid.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "state/ProgressKeys.h"
#include "story/SearchCount.h"
#include "story/Tandro.h"

#include <string>

namespace pingxi {

void Tutorial1::update()
{
    // Losing the targets pauses the count and does not reset it.
    if (!TestObj[0]->active_self() || !(TestObj[1]->active_self() || TestObj[2]->active_self()))
        return;
    if (state > 100)
        return;
    if (count_search(state, *LoadText))
        complete();
}

void Tutorial1::complete()
{
    Polaroid01->Get = true;
    world().prefs().set_int(ProgressKeys::PolaroidGot(Polaroid01->ID), 1);
    photo->set_active(true);
    _AR->set_active(false);
    _Home->set_active(true);
    MainUI->set_active(true);
    Tandro->FeaturesButton[2]->set_active(true);
    LoadText->set_text(std::string{});
    world().destroy(object());
    world().device().vibrate();
    // The object goes at the end of the frame; the count never runs again.
    state = 101;
}

} // namespace pingxi
