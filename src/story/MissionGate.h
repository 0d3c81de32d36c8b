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
    static constexpr int in_progress = 1;
    static constexpr int done = 2;

    // Shown while the mission's key is `shown_at`, hidden otherwise.
    std::vector<SceneObject*> content;
    int shown_at = in_progress;
    // Also shown while this object is (null: never): what the mission leaves
    // on screen when it ends, for instance.
    SceneObject* also_while = nullptr;

    bool running() const;

protected:
    void update() override;
};

} // namespace pingxi
