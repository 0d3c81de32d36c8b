#pragma once

#include "platform/component.h"

namespace pingxi {

class SceneLoader;
class Text;
class Transform;

// The loading screen: loads the scene numbered `loadscene` in the background,
// counts a percentage up on screen a step a frame, scrolls a block of text
// upward, and lets the new scene take over.
class Loading : public Component {
public:
    // The scene to load next; it outlives scene changes.
    inline static int loadscene = 0;

    Text* DesplayLoading = nullptr;
    Transform* DebugText = nullptr;
    float a = -2000.0f;
    // Set by the scene builder.
    SceneLoader* scenes = nullptr;

    ScriptedSequence StartLoading(int scene);

protected:
    void start() override;
    void fixed_update() override;

private:
    void show_progress(int percent);
};

} // namespace pingxi
