#pragma once

#include "platform/component.h"

namespace pingxi {

class SceneLoader;
class Text;
class Transform;

// The loading screen: loads the scene numbered `loadscene` in the background,
// counts a percentage up on screen a step a frame, scrolls a block of text
// upward (round and round, when given where), and lets the new scene take over.
class Loading : public Component {
public:
    // The scene to load next; it outlives scene changes.
    inline static int loadscene = 0;

    Text* DesplayLoading = nullptr;
    Transform* DebugText = nullptr;
    float a = -2000.0f;
    // Once `a` passes a_to it goes back to a_from: the block comes round
    // again. Equal: it scrolls on for good.
    float a_from = 0.0f;
    float a_to = 0.0f;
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
