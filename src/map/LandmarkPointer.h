#pragma once

#include "platform/component.h"
#include "platform/rotation.h"

#include <string_view>

namespace pingxi {

class Camera;
class CanvasScaler;
class SceneObject;
class Text;
class Wayfinder;

// Leads the player to where the story goes on: a label at the screen's edge,
// toward the next open landmark while it is off the screen, with an arrow,
// the landmark's name and how far it is along the ground in metres. On the
// way to the Pingxi area, whose check point shows nothing on the map, the
// label stays up: over the point while it is on the screen, with the metres
// to where the area starts. The label's centre keeps its margins from the
// screen's edges, the bottom one clear of the main interface's bar.
class LandmarkPointer : public Component {
public:
    Camera* MapCamera = nullptr;
    const Wayfinder* Way = nullptr;
    // The label's object, hidden while there is nothing to point at; a child
    // of this component's object, on a canvas whose scaler is `scaler`.
    SceneObject* Pointer = nullptr;
    Text* Label = nullptr;
    CanvasScaler* scaler = nullptr;
    // Canvas units from the screen's edges to the label's centre.
    float side_margin = 0.0f;
    float top_margin = 0.0f;
    float bottom_margin = 0.0f;

    static constexpr std::string_view metres = "公尺";

protected:
    void update() override;
};

} // namespace pingxi
