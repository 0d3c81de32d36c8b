#pragma once

#include "platform/component.h"

namespace pingxi {

class ArTracker;
class Camera;

// The camera's picture behind everything the AR camera sees, every frame
// fitted whole into the screen as it is now (picture_field_of_view), far
// enough back that the content placed on a target stands in front of it.
// It sits on the feed's object, whose sprite it sets to the picture.
class CameraFeed : public Component {
public:
    const ArTracker* tracker = nullptr;
    const Camera* camera = nullptr;

protected:
    void start() override;
    void update() override;
};

} // namespace pingxi
