#pragma once

#include "platform/component.h"

namespace pingxi {

class Item04_CafeBuilding;

// On the cafe puzzle's camera: while the player is not holding the screen,
// whatever the camera's trigger volume rests on is offered to the puzzle.
class Item04_CamCheck : public Component {
public:
    pingxi::Item04_CafeBuilding* Item04_CafeBuilding = nullptr;

    void on_trigger_stay(Collider& other) override;

protected:
    void update() override;

private:
    bool moving = false;
};

} // namespace pingxi
