#pragma once

#include "platform/component.h"

namespace pingxi {

struct Item;
class Text;

// An entry in the bag's list: writes its item's name and date.
class ItemUI : public Component {
public:
    Item* item = nullptr;
    Text* Name = nullptr;
    Text* Date = nullptr;

protected:
    void start() override;
};

} // namespace pingxi
