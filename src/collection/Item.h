#pragma once

#include <string>

namespace pingxi {

// An item the story hands over, authored once per item. Its progress keys are
// formed from `ID` (ProgressKeys::ItemGot, ItemComplete, ItemStage).
struct Item {
    std::string ID;
    std::string Name;
    std::string Date;
    std::string FileType;
    // Got in this run. Whoever gives the item sets it together with its key;
    // the bag loads it from the key when it starts.
    bool Get = false;
};

} // namespace pingxi
