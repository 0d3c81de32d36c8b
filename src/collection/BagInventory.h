#pragma once

#include "platform/component.h"

#include <vector>

namespace pingxi {

struct Item;
class SceneObject;
class Text;

// The bag panel: shows an entry for each got item and opens an item's file.
// Element 0 of the three lists is not an item (the list view and the file
// view stand there); items 3 to 10 are the eight Pingxi missions' items,
// whose positions the cloud save relies on. The lists have the same length.
class BagInventory : public Component {
public:
    std::vector<pingxi::Item*> Item;
    SceneObject* None = nullptr;
    std::vector<SceneObject*> Item_Obj;
    std::vector<SceneObject*> File_Obj;
    Text* Path = nullptr;

    // Bound to the entries' buttons; `a` is an item's index, 1 or more.
    void OpenFile(int a);
    // Bound to the file view's back button.
    void ExitFile();

    // The index of the open file, 0 when none is open.
    int open_file() const { return item_choose; }

protected:
    void on_enable() override;
    void start() override;

private:
    void load();
    void refresh();

    int item_choose = 0;
};

} // namespace pingxi
