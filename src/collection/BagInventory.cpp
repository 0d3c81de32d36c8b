#include "collection/BagInventory.h"

#include "collection/Item.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "state/ProgressKeys.h"

#include <string>

namespace pingxi {

void BagInventory::on_enable()
{
    // The first showing comes before start and trusts the flags in memory;
    // start then reloads them from the keys.
    refresh();
}

void BagInventory::start()
{
    load();
    refresh();
}

void BagInventory::load()
{
    for (std::size_t i = 1; i < Item.size(); ++i)
        Item[i]->Get = world().prefs().get_int(ProgressKeys::ItemGot(Item[i]->ID), 0) == 1;
}

void BagInventory::refresh()
{
    for (std::size_t i = 1; i < Item.size(); ++i) {
        Item_Obj[i]->set_active(Item[i]->Get);
        if (Item[i]->Get)
            None->set_active(false);
    }
}

void BagInventory::OpenFile(int a)
{
    // Element 0 holds the views, not an item.
    if (a < 1 || static_cast<std::size_t>(a) >= Item.size()) {
        world().log().warning("BagInventory: no item " + std::to_string(a) + " in the bag's list");
        return;
    }
    // No text adds nothing to the path line.
    Path->set_text(Path->shown() + "/" + Item[a]->Name);
    Item_Obj[0]->set_active(false);
    File_Obj[0]->set_active(true);
    File_Obj[a]->set_active(true);
    item_choose = a;
}

void BagInventory::ExitFile()
{
    if (item_choose == 0)
        return;
    if (Path->text()) {
        const std::string segment = "/" + Item[item_choose]->Name;
        std::string path = *Path->text();
        for (auto at = path.find(segment); at != std::string::npos; at = path.find(segment, at))
            path.erase(at, segment.size());
        Path->set_text(std::move(path));
    }
    Item_Obj[0]->set_active(true);
    File_Obj[0]->set_active(false);
    File_Obj[item_choose]->set_active(false);
    item_choose = 0;
}

} // namespace pingxi
