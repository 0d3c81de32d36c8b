#pragma once

#include "platform/component.h"

#include <string_view>
#include <vector>

namespace pingxi {

class SceneObject;

// Offers a mission's own content (an AR search) only while the mission is in
// progress: a search found before its mission starts would hand over its
// reward, and the mission's completion with it, before the story gets there.
// It sits on an object that stays shown.
class MissionGate : public Component {
public:
    std::string_view mission; // the mission's progress key
    // Shown while the mission runs, hidden otherwise.
    std::vector<SceneObject*> content;

    static constexpr int in_progress = 1;

    bool running() const;

protected:
    void update() override;
};

} // namespace pingxi
