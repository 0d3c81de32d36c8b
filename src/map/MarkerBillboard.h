#pragma once

#include "platform/component.h"
#include "platform/rotation.h"

#include <optional>

namespace pingxi {

class Camera;
class CameraRepos;

// Keeps a map marker readable: facing the camera in the oblique view, lying
// flat and facing up in the top-down view.
class MarkerBillboard : public Component {
public:
    Camera* MapCam = nullptr;
    pingxi::CameraRepos* CameraRepos = nullptr;

protected:
    void start() override;
    void update() override;

private:
    // What the last turn was worked out from, and what it set: a billboard
    // turns again only when the camera, the view or the billboard has moved,
    // so that a still map turns none of them.
    struct Turn {
        int view = 0;
        Vec3 eye{0.0f};
        Vec3 at{0.0f};
        Quat parent{1.0f, 0.0f, 0.0f, 0.0f};
        Quat set{1.0f, 0.0f, 0.0f, 0.0f};
        bool operator==(const Turn&) const = default;
    };
    std::optional<Turn> last_turn_;
};

} // namespace pingxi
