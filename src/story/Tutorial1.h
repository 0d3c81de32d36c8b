#pragma once

#include "platform/component.h"

#include <vector>

namespace pingxi {

class SceneObject;
class Tandro;
class Text;
struct Polaroid;

// The first investigation's AR search: counts to 100 %, a step a frame, while
// its targets are in view, then hands over the tutorial photograph.
class Tutorial1 : public Component {
public:
    Text* LoadText = nullptr;
    SceneObject* MainUI = nullptr;
    SceneObject* _Home = nullptr;
    SceneObject* _AR = nullptr;
    // Element 0 and one of elements 1 and 2 must be in view for the count to run.
    std::vector<SceneObject*> TestObj;
    SceneObject* photo = nullptr;
    pingxi::Tandro* Tandro = nullptr;
    Polaroid* Polaroid01 = nullptr;

protected:
    void update() override;

private:
    void complete();

    int state = 0;
};

} // namespace pingxi
