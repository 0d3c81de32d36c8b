#pragma once

#include "platform/component.h"

#include <string>

namespace pingxi {

class SceneObject;
class Text;
struct Item;

// A Pingxi mission's AR search: while the mission named by `MissionID` is in
// progress and its target is in view, counts to 100 %, a step a frame, then
// puts the mission's item into the bag and opens it, where its puzzle waits.
class AR_DetectMission : public Component {
public:
    // The mission's progress key, such as "MissionPingXi02".
    std::string MissionID;
    Text* LoadText = nullptr;
    Item* GetItem = nullptr;
    SceneObject* _AR = nullptr;
    SceneObject* _Folder = nullptr;
    // Shown while the mission's image target is in view.
    SceneObject* DetectObj = nullptr;

protected:
    void update() override;

private:
    void complete();

    int state = 0;
};

} // namespace pingxi
