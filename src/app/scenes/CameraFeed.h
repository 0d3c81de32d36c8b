#pragma once

#include "platform/component.h"
#include "platform/rotation.h"

namespace pingxi {

class ArTracker;
class Camera;
struct Sprite;

// The camera's picture behind everything the AR camera sees, every frame
// fitted whole into the screen as it is now (picture_field_of_view), far
// enough back that the content placed on a target stands in front of it.
// It sits on the feed's object, whose sprite it sets to the picture; while
// the tracker has none (a camera not given yet, or stopped), the object
// shows what it was given to show without one.
class CameraFeed : public Component {
public:
    const ArTracker* tracker = nullptr;
    const Camera* camera = nullptr;

protected:
    void start() override;
    void update() override;

private:
    const Sprite* without_camera_ = nullptr;
    Vec3 position_{0.0f};
    Vec3 scale_{1.0f};
};

} // namespace pingxi
