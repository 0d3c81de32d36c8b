#pragma once

#include "platform/component.h"

#include <string_view>

namespace pingxi {

class Text;

// Colours a bike panel's availability as the news it is: bikes to borrow in
// the terminal's green, none to borrow or no dock free in a warning amber.
class BikeStateTint : public Component {
public:
    Text* State = nullptr;

    static bool is_bad_news(std::string_view state);

protected:
    void update() override;
};

} // namespace pingxi
