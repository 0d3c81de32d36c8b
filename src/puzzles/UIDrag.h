#pragma once

#include "platform/component.h"
#include "platform/ui/drag_handler.h"

namespace pingxi {

class Transform;

// Lets the player drag a user-interface object inside a box centred on its
// parent's origin, 2 x `XLength` by 2 x `YLength` of the parent's units.
class UIDrag : public Copyable<UIDrag>, public DragHandler {
public:
    Transform* pos = nullptr;
    int XLength = 0;
    int YLength = 0;

    void BeginDrag();
    void OnDrag();

    void on_begin_drag(const PointerEvent&) override { BeginDrag(); }
    void on_drag(const PointerEvent&) override { OnDrag(); }

private:
    Vec2 pointer_on_canvas() const;

    float OffsetX = 0.0f;
    float OffsetY = 0.0f;
};

} // namespace pingxi
