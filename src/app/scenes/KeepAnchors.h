#pragma once

#include "platform/component.h"
#include "platform/rotation.h"

#include <cstdint>
#include <unordered_map>

namespace pingxi {

class UiRect;

// Keeps every widget of its canvas where its anchors put it when the canvas
// changes size (a landscape or resized window, or the screen fit choosing
// another match): a widget's place is kept as its local position, which a
// new parent size would otherwise leave behind, so a bar on the bottom edge
// would float mid-screen. It sits on the canvas's object; the scene builder
// has it remember the places once the canvas is built.
class KeepAnchors : public Component {
public:
    void remember() { walk(object(), Pass::remember); }

protected:
    void update() override;

private:
    enum class Pass { remember, keep };
    struct Kept {
        Vec3 anchored{0.0f};
        Vec2 parent_size{0.0f};
        std::uint32_t seen = 0;
    };
    void walk(SceneObject& object, Pass pass);

    std::unordered_map<const UiRect*, Kept> kept_;
    std::uint32_t pass_ = 0;
};

} // namespace pingxi
