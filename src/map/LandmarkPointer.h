#pragma once

#include "platform/component.h"
#include "platform/rotation.h"

#include <string>
#include <string_view>
#include <vector>

namespace pingxi {

class Camera;
class CanvasScaler;
class Landmark;
class SceneObject;
class Text;
class Transform;

// Leads the player to the landmark whose mission is open next while it is
// off the screen: a label at the screen's edge, toward the landmark, with an
// arrow, the landmark's name and how far it is along the ground in metres.
// The label's centre keeps its margins from the screen's edges, the bottom
// one clear of the main interface's bar.
class LandmarkPointer : public Component {
public:
    struct Place {
        Landmark* landmark = nullptr;
        std::string name;
    };
    Camera* MapCamera = nullptr;
    Transform* PlayerTarget = nullptr;
    // In the order the story opens them.
    std::vector<Place> Places;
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

private:
    const Place* next_place() const;
};

} // namespace pingxi
