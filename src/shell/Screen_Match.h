#pragma once

#include "platform/component.h"
#include "platform/rotation.h"

namespace pingxi {

// On the object with the canvas scaler: fits the interface to the screen's
// shape on start, and again whenever the screen changes size (a phone
// turned, a window resized), logging which shape it took each time.
class Screen_Match : public Component {
protected:
    void start() override;
    void update() override;

private:
    void fit();

    Vec2 fitted_{0.0f, 0.0f};
};

} // namespace pingxi
