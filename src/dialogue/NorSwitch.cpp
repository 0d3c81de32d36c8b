/*
 * Toggles the chat window and the title box from their buttons, ignoring presses while the talking
 * key is 1.
 */
#include "dialogue/NorSwitch.h"

#include "dialogue/TitleContentText.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "state/ProgressKeys.h"

namespace pingxi {

void NorSwitch::NorSwitch_Btn(int state)
{
    if (world().prefs().get_int(ProgressKeys::NorTalking, 0) == 1)
        return;
    switch (state) {
    case chat_button:
        ChatMessenger_obj->set_active(!ChatMessenger_obj->active_self());
        break;
    case title_button:
        if (TitleChat_Obj->active_self()) {
            TitleChat_Obj->set_active(false);
            TitleContent->TitleText(std::string{});
        } else {
            TitleChat_Obj->set_active(true);
            // TitleText does not show the box, so that comes first; it also starts the countdown
            // that hides it.
            TitleContent->TitleText("找我有什麼事嗎？");
        }
        break;
    default:
        break;
    }
}

} // namespace pingxi
