#pragma once

#include "platform/component.h"
#include "platform/rotation.h"

#include <optional>

namespace pingxi {

class Camera;
class CameraHandle;
class Transform;

// Switches the map camera between the oblique view (camState 1) and the
// top-down view (camState 0) with short tweens, keeping the pan handler off
// while the view changes. Between changes and pans the camera moves with
// the walking player, in the view it is in.
class CameraRepos : public Component {
public:
    Camera* cam = nullptr;
    Transform* PlayerTarget = nullptr;
    // The camera pose authored in the scene is the oblique view.
    int camState = 1;
    pingxi::CameraHandle* CameraHandle = nullptr;
    float state = 0.0f; // seconds the pan handler stays off

    static constexpr float oblique_pitch = 45.0f;
    static constexpr float top_down_pitch = 90.0f;
    // How far the oblique view stands back from the player, towards -z.
    static constexpr float oblique_distance = 80.0f;
    static constexpr float move_time = 0.8f;
    static constexpr float turn_time = 1.0f;
    static constexpr float pan_off_time = 1.0f;

    void ChangeState();

protected:
    void update() override;

private:
    void follow_player();

    // Where the player was when the camera last kept to them.
    std::optional<Vec3> followed_;
};

} // namespace pingxi
