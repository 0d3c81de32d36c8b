#pragma once

#include "platform/component.h"

#include <vector>

namespace pingxi {

class ArTracker;
class SceneObject;
class SpriteRenderer;

// What stands in for a camera in the investigation: the aim buttons and the
// photographs behind the searches. On a tracker that can also have a camera
// (the page's), they give way while the camera's picture shows, and come
// back when it stops. It sits on the AR camera's object, beside the tracker.
class CameraStandIns : public Component {
public:
    const ArTracker* tracker = nullptr;
    std::vector<SceneObject*> buttons;
    std::vector<SpriteRenderer*> photographs;

protected:
    void update() override;
};

} // namespace pingxi
