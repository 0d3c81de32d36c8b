#pragma once

#include "platform/component.h"

namespace pingxi {

class SceneObject;

// The preview card: turns over between its front (the photograph) and its
// back (the story). The face turned away stands edge-on at 90 degrees about y.
class PolaroidPreviewTrans : public Component {
public:
    SceneObject* PolaroidFront = nullptr;
    SceneObject* PolaroidBack = nullptr;

    // Each face turns for this long; the second starts before the first ends.
    static constexpr float turn_time = 0.5f;
    static constexpr float second_face_delay = 0.4f;

    // Bound to the card's turn controls.
    void FrontToBack();
    void BackToFront();

protected:
    // Closing the card puts it on its front, so it always opens on the front.
    void on_disable() override;

private:
    void turn(SceneObject& away, SceneObject& toward);
};

} // namespace pingxi
