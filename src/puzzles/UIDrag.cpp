/*
 * Moves an object with the pointer by holding the offset between them. BeginDrag must come first,
 * since OnDrag reuses the offsets it stores.
 */
#include "puzzles/UIDrag.h"

#include "platform/input.h"
#include "platform/scene_object.h"
#include "platform/ui/ui_rect.h"
#include "platform/world.h"

#include <algorithm>

namespace pingxi {

Vec2 UIDrag::pointer_on_canvas() const
{
    // In canvas units, so that the object stays under the finger on any screen.
    const auto* rect = object().get_component<UiRect>();
    return world().input().pointer_position() / (rect ? rect->pixels_per_unit() : 1.0f);
}

void UIDrag::BeginDrag()
{
    const Vec3 local = object().transform().local_position;
    const Vec2 pointer = pointer_on_canvas();
    // An object at x 100 grabbed at 130 stores -30, so a pointer at 150 puts it at 120 without a
    // jump.
    OffsetX = local.x - pointer.x;
    OffsetY = local.y - pointer.y;
}

void UIDrag::OnDrag()
{
    const Vec2 pointer = pointer_on_canvas();
    const float limit_x = static_cast<float>(XLength);
    const float limit_y = static_cast<float>(YLength);
    // std::clamp needs its low bound no higher than its high one, so XLength and YLength must not
    // be negative.
    const float x = std::clamp(pointer.x + OffsetX, -limit_x, limit_x);
    const float y = std::clamp(pointer.y + OffsetY, -limit_y, limit_y);
    object().transform().local_position = {x, y, 0.0f};
}

} // namespace pingxi
