#include "app/scenes/WorldLabel.h"

#include "platform/camera.h"
#include "platform/scene_object.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ui_rect.h"
#include "platform/world.h"

#include <algorithm>

namespace pingxi {

void WorldLabel::update()
{
    const Vec3 pixel = camera->world_to_screen_point(target->transform().transform_point(local_point));
    const bool seen = target->active_in_hierarchy() && camera->object().active_in_hierarchy() && pixel.z > camera->near_plane;
    label->set_active(seen);
    if (!seen)
        return;
    // The canvas's origin is the screen's centre.
    const Vec2 screen = world().screen_size();
    const float scale = scaler->scale_factor(screen);
    Vec2 on_canvas = (Vec2{pixel.x, pixel.y} - screen * 0.5f) / scale + offset;
    // A label is never cut by the screen's side: it slides in to stay whole
    // while its point is on the screen, and goes when the point does.
    UiRect& rect = *label->get_component<UiRect>();
    const float room = std::max(0.0f, screen.x / scale * 0.5f - rect.size().x * 0.5f);
    if (pixel.x < 0.0f || pixel.x > screen.x) {
        label->set_active(false);
        return;
    }
    on_canvas.x = std::clamp(on_canvas.x, -room, room);
    rect.set_anchored_position({on_canvas.x, on_canvas.y, 0.0f});
}

} // namespace pingxi
