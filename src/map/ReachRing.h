#pragma once

#include "platform/component.h"

namespace pingxi {

class Landmark;
class SceneObject;

// Shows the ring on the ground around an open landmark within which its
// mission can be started, while the landmark is shown, open and its mission
// not done. It sits on an object that stays shown, the ring's parent.
class ReachRing : public Component {
public:
    const Landmark* landmark = nullptr;
    SceneObject* ring = nullptr;

protected:
    void update() override;
};

} // namespace pingxi
