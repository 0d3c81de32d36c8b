#pragma once

#include "platform/component.h"

namespace pingxi {

class AccountData;
class LoadGoogle;
class Transform;

// Hands the story over to the Pingxi area once its tables are in, the cloud
// save is applied and the player stands within 300 of "PingXiCheck": it
// switches on the controller that `LoadGoogle` names, and never off again.
class AreaCheck : public Component {
public:
    static constexpr float area_radius = 300.0f;

    Transform* PlayerTarget = nullptr;
    pingxi::LoadGoogle* LoadGoogle = nullptr;
    pingxi::AccountData* AccountData = nullptr;

protected:
    void update() override;

private:
    // The guide still talks in the main area: she talks to one area at a time.
    bool main_area_busy() const;

    bool said_missing_ = false;
};

} // namespace pingxi
