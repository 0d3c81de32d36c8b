#pragma once

#include "platform/component.h"

namespace pingxi {

class SceneObject;

// Shows 3D content while its panel is shown: a puzzle's model lives outside
// the user interface's tree, which would scale and place it as a widget.
class ShownWithPanel : public Component {
public:
    SceneObject* content = nullptr;

protected:
    void on_enable() override;
    void on_disable() override;
};

} // namespace pingxi
