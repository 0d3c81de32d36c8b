#pragma once

#include "platform/component.h"

#include <string>

namespace pingxi {

class SceneObject;
class Text;
class TitleContentText;
class Wayfinder;

// What the player is to do now, where and how far: a line in a small panel
// that the player opens and closes with one tap, kept up to date while it is
// open. When the way leads on to the Pingxi area, the guide also says so in
// the title box, with the distance, once the map is in view and she is not
// talking.
class ObjectiveLine : public Component {
public:
    const Wayfinder* Way = nullptr;
    SceneObject* Panel = nullptr;
    Text* Line = nullptr;
    // The map view, in view while the player is on the map.
    SceneObject* MapView = nullptr;
    SceneObject* TitleChat_Obj = nullptr;
    TitleContentText* TitleContent = nullptr;
    SceneObject* ChatMessenger_obj = nullptr;

    // Seconds of quiet on the map before the guide leads on to the next area.
    static constexpr float quiet_time = 0.5f;

    // The objective button: opens the panel, or closes it.
    void Toggle();
    // The line for the next step, from the objective table.
    std::string Describe() const;

protected:
    void update() override;

private:
    void lead_to_area();
    bool area_lead_said_ = false;
    float quiet_for_ = 0.0f;
};

} // namespace pingxi
