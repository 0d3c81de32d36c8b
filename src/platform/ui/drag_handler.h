#pragma once

#include "platform/rotation.h"

namespace pingxi {

// What a drag notification tells: where the pointer is, in screen pixels, and
// how far it moved since the last notification.
struct PointerEvent {
    Vec2 position{0.0f};
    Vec2 delta{0.0f};
};

// A component that follows drags that begin on its object's rectangle. The
// pointer routing calls these in the frame's input step.
class DragHandler {
public:
    virtual void on_begin_drag(const PointerEvent&) {}
    virtual void on_drag(const PointerEvent&) {}
    virtual void on_end_drag(const PointerEvent&) {}

protected:
    ~DragHandler() = default;
};

} // namespace pingxi
