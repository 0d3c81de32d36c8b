#pragma once

#include "platform/component.h"

namespace pingxi {

class SceneLoader;

// On a button: every scene change goes through the loading screen, which is
// told here which scene to load.
class SceneChange : public Component {
public:
    int SceneCount = 0;
    // Set by the scene builder.
    SceneLoader* scenes = nullptr;

    void SceneEnter();
};

} // namespace pingxi
