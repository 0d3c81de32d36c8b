#include "puzzles/Item08_MailBox.h"

#include "account/AccountData.h"
#include "collection/Item.h"
#include "collection/Polaroid.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/ui/input_field.h"
#include "platform/world.h"
#include "state/ProgressKeys.h"

namespace pingxi {

std::string Item08_MailBox::ascii_lower(std::string text)
{
    // By byte, without the locale: the bytes of a UTF-8 character are never
    // in A..Z, so they pass untouched.
    for (char& byte : text)
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<char>(byte - 'A' + 'a');
    return text;
}

void Item08_MailBox::start()
{
    PrefStore& prefs = world().prefs();
    const std::string complete = ProgressKeys::ItemComplete(Item->ID);
    // A restore knows only the mission, and writes 1 for a done one; with
    // the photograph got, the second answer was given all the same.
    if (prefs.get_int(complete, 0) == 1 && prefs.get_int(ProgressKeys::PolaroidGot(GetPolaroid->ID), 0) == 1)
        prefs.set_int(complete, 2);
    show_view(answers_given());
}

void Item08_MailBox::update()
{
    PrefStore& prefs = world().prefs();
    const std::string complete = ProgressKeys::ItemComplete(Item->ID);
    if (KeyAnswer->text == first_answer && answers_given() == 0) {
        show_view(1);
        prefs.set_int(ProgressKeys::MissionPingXi(8), 2);
        prefs.set_int(complete, 1);
    }
    KeyAnswer2->text = ascii_lower(std::move(KeyAnswer2->text));
    if (KeyAnswer2->text == second_answer && answers_given() == 1) {
        show_view(2);
        GetPolaroid->Get = true;
        prefs.set_int(ProgressKeys::PolaroidGot(GetPolaroid->ID), 1);
        // After the photograph, so that the uploaded record carries it.
        AccountData->UpdateAccountSaveData();
        prefs.set_int(complete, 2);
    }
}

int Item08_MailBox::answers_given() const { return world().prefs().get_int(ProgressKeys::ItemComplete(Item->ID), 0); }

void Item08_MailBox::show_view(int answers)
{
    const std::size_t shown = answers == 0 ? 0 : answers == 1 ? 1 : 2;
    for (std::size_t i = 0; i < Complete_Obj.size(); ++i)
        Complete_Obj[i]->set_active(i == shown);
}

} // namespace pingxi
