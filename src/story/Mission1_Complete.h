#pragma once

#include "platform/component.h"

namespace pingxi {

class SceneObject;
class Text;

// The first Pingxi mission's AR search: while mission 1 is in progress and its
// target is in view, counts to 100 %, a step a frame, then completes the
// mission and goes back to the home screen.
class Mission1_Complete : public Component {
public:
    Text* LoadText = nullptr;
    SceneObject* MainUI = nullptr;
    SceneObject* _Home = nullptr;
    SceneObject* _AR = nullptr;
    // Shown while the mission's image target is in view.
    SceneObject* DetectObj = nullptr;

protected:
    void update() override;

private:
    void complete();

    int state = 0;
};

} // namespace pingxi
