#pragma once

#include "platform/component.h"

#include <vector>

namespace pingxi {

class SceneObject;

// Mirrors, every frame, the own shown flag of each of the first four objects
// of `A` onto the object of `B` at the same place.
class DebugBtn : public Component {
public:
    std::vector<SceneObject*> A;
    std::vector<SceneObject*> B;

protected:
    void update() override;
};

} // namespace pingxi
