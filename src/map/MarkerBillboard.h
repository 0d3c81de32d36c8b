#pragma once

#include "platform/component.h"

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
};

} // namespace pingxi
