#pragma once

#include "platform/component.h"

namespace pingxi {

// On the object with the canvas scaler: fits the interface to the screen's
// shape once, on start, and logs which shape it took.
class Screen_Match : public Component {
protected:
    void start() override;
};

} // namespace pingxi
