#include "app/scenes/WorldLabel.h"

#include "platform/camera.h"
#include "platform/scene_object.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ui_rect.h"
#include "platform/world.h"

#include <algorithm>
#include <cmath>

namespace pingxi {

void WorldLabel::update()
{
    const Vec3 pixel = camera->world_to_screen_point(target->transform().transform_point(local_point));
    const Vec2 screen = world().screen_size();
    // A label goes when its point leaves the screen's sides.
    const bool seen = target->active_in_hierarchy() && camera->object().active_in_hierarchy() && pixel.z > camera->near_plane
        && pixel.x >= 0.0f && pixel.x <= screen.x && !(gives_way_to && gives_way_to->active_in_hierarchy());
    label->set_active(seen);
    if (!seen)
        return;
    UiRect& rect = *label->get_component<UiRect>();
    Vec2 at = on_canvas(target->transform().transform_point(local_point)) + offset;
    if (keep_clear) {
        const Vec3 foot = keep_clear->position();
        const Vec3 head = foot + Vec3{0.0f, marker_height, 0.0f};
        const Vec2 low = on_canvas(foot);
        const Vec2 high = on_canvas(head);
        const Vec2 half = rect.size_delta * 0.5f;
        const bool beside = std::fabs(at.x - low.x) >= half.x + marker_half_width;
        const bool covers = !beside && at.y - half.y < std::max(low.y, high.y) && at.y + half.y > std::min(low.y, high.y);
        if (covers && camera->world_to_screen_point(foot).z > camera->near_plane)
            at.y = std::max(low.y, high.y) + half.y;
    }
    // Never cut by the screen's side: while its point is on the screen, the
    // label slides in to stay whole.
    const float room = std::max(0.0f, screen.x / scaler->scale_factor(screen) * 0.5f - rect.size().x * 0.5f);
    at.x = std::clamp(at.x, -room, room);
    rect.set_anchored_position({at.x, at.y, 0.0f});
}

Vec2 WorldLabel::on_canvas(Vec3 world_point) const
{
    // The canvas's origin is the screen's centre.
    const Vec3 pixel = camera->world_to_screen_point(world_point);
    const Vec2 screen = world().screen_size();
    return (Vec2{pixel.x, pixel.y} - screen * 0.5f) / scaler->scale_factor(screen);
}

} // namespace pingxi
