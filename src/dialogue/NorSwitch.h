#pragma once

#include "platform/component.h"

namespace pingxi {

class LoadGoogle;
class SceneObject;
class Tandro;
class Tandro_PingXi;
class TitleContentText;

// The two guide buttons of the main interface: they open and close the
// title box and the chat window by hand, unless a story sequence is talking.
class NorSwitch : public Component {
public:
    // Set in the scene; the buttons do not need them.
    pingxi::Tandro* Tandro = nullptr;
    pingxi::Tandro_PingXi* Tandro_PingXi = nullptr;
    pingxi::LoadGoogle* LoadGoogle = nullptr;

    SceneObject* TitleChat_Obj = nullptr;
    TitleContentText* TitleContent = nullptr;
    SceneObject* ChatMessenger_obj = nullptr;

    enum ButtonState { title_button = 1, chat_button = 2 };

    void NorSwitch_Btn(int state);
};

} // namespace pingxi
