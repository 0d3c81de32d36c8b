#pragma once

#include "platform/component.h"

namespace pingxi {

class BagInventory;
class SceneObject;
class Tandro;
class Text;
struct Item;

// The second tutorial's AR search: counts to 100 %, a step a frame, while its
// target is in view, then puts the USB item into the bag and opens it.
class Tutorial2 : public Component {
public:
    Text* LoadText = nullptr;
    SceneObject* _AR = nullptr;
    SceneObject* _Folder = nullptr;
    // Set in the scene; the search does not need it.
    pingxi::BagInventory* BagInventory = nullptr;
    SceneObject* TestObj = nullptr;
    pingxi::Tandro* Tandro = nullptr;
    Item* Item01_USB = nullptr;

protected:
    void update() override;

private:
    void complete();

    int state = 0;
};

} // namespace pingxi
