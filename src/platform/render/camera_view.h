#pragma once

#include "platform/component.h"

namespace pingxi {

class Camera;

// A widget that shows what a camera sees, inside its own rectangle: a puzzle
// panel's 3D view. The camera it names draws only here, never to the screen.
class CameraView : public Copyable<CameraView> {
public:
    const Camera* camera = nullptr;
};

} // namespace pingxi
