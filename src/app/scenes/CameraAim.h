#pragma once

#include "platform/component.h"
#include "platform/rotation.h"

namespace pingxi {

class SceneObject;
class UIDrag;

// Aims a puzzle camera with a viewfinder knob: while the knob moves, the
// camera looks straight ahead from the point of the front the knob stands
// for; once it rests, the camera is left to whatever moves it (the puzzle's
// glide back to its overview).
class CameraAim : public Component {
public:
    UIDrag* knob = nullptr;
    SceneObject* camera = nullptr;
    // The camera's position with the knob in the middle, and how far it goes
    // at the knob's edges.
    Vec3 centre{0.0f};
    Vec2 reach{1.0f};

protected:
    void update() override;

private:
    Vec3 last_{0.0f};
};

} // namespace pingxi
