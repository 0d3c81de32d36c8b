#pragma once

#include "platform/component.h"
#include "platform/rotation.h"

namespace pingxi {

class Camera;
class CanvasScaler;
class SceneObject;
class Transform;

// Keeps a widget of an interface canvas over a point of the 3D map, since the
// renderer draws text only on canvases: the widget is shown while the object
// it labels is shown, on the screen and in front of the camera, and hidden
// otherwise; near a side of the screen it slides in to stay whole. It
// sits on an object that stays shown, as the widget's parent.
class WorldLabel : public Component {
public:
    SceneObject* target = nullptr;
    Camera* camera = nullptr;
    SceneObject* label = nullptr;
    // The scaler of the canvas the widget is on.
    CanvasScaler* scaler = nullptr;
    // The point of the target that the widget is kept to, in the target's
    // own space: an edge of a picture keeps the widget beside it, however
    // near the camera stands and whichever way the picture faces.
    Vec3 local_point{0.0f};
    // Canvas units from that point on the screen to the widget's centre.
    Vec2 offset{0.0f};
    // The player's marker, if set: a widget that would lie over it is moved
    // up until it clears it.
    const Transform* keep_clear = nullptr;
    // If set: a label that gives way to another naming the same place (a
    // place's name to its landmark's) is hidden while that one's target is shown.
    const SceneObject* gives_way_to = nullptr;
    // The marker's height in world units and half its width in canvas units.
    static constexpr float marker_height = 6.0f;
    static constexpr float marker_half_width = 28.0f;

protected:
    void update() override;

private:
    Vec2 on_canvas(Vec3 world_point) const;
};

} // namespace pingxi
