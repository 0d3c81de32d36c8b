#pragma once

#include "platform/component.h"
#include "platform/rotation.h"

namespace pingxi {

class SceneObject;

// Lets the player drag the map to look around: the view follows the finger
// while it is down and glides back to where it was when the finger lifts.
class CameraHandle : public Component {
public:
    float dist = 0.0f;   // world height, taken on start and kept by every pan step
    Vec3 OriPos{0.0f};   // world position when the current press began
    Vec3 MouseStart{0.0f}; // last frame's pointer as (x, dist, y), pixels
    Vec3 MouseMove{0.0f};  // pointer movement since then as (dx, dist, dy), pixels
    bool Tap_state = false;
    SceneObject* ChatWindow = nullptr;
    float state = 0.0f; // seconds of lock-out after a release

    static constexpr float glide_back_time = 0.5f;
    static constexpr float lock_out_time = 0.5f;

protected:
    void start() override;
    void update() override;
};

} // namespace pingxi
