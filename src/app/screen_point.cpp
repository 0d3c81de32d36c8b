/*
 * Turns an object's name into a screen position by one of two routes: a widget answers from its
 * own screen area, and anything else is projected through a camera.
 */
#include "app/screen_point.h"

#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/scene_object.h"
#include "platform/ui/ui_rect.h"
#include "platform/world.h"

namespace pingxi {

std::optional<Vec2> screen_point_of(const World& world, const std::string& name)
{
    const SceneObject* object = world.find(name);
    if (!object)
        return std::nullopt;
    if (const auto* rect = object->get_component<UiRect>()) {
        const UiRect::Area area = rect->screen_area();
        // A minimum of (100, 40) with a size of (60, 20) gives (130, 50).
        return area.min + area.size * 0.5f;
    }
    const Camera* camera = nullptr;
    world.for_each_live_component([&](Component& component) {
        if (!camera)
            camera = dynamic_cast<const Camera*>(&component);
    });
    if (!camera)
        return std::nullopt;
    const auto* collider = object->get_component<Collider>();
    const Vec3 target = collider ? object->transform().transform_point(collider->center) : object->transform().position();
    const Vec3 seen = camera->world_to_screen_point(target);
    const Vec2 screen = world.screen_size();
    // The depth is tested besides the edges, since a point behind the camera can still project to
    // x and y inside the screen.
    if (seen.z < camera->near_plane || seen.x < 0.0f || seen.y < 0.0f || seen.x > screen.x || seen.y > screen.y)
        return std::nullopt;
    return Vec2{seen.x, seen.y};
}

} // namespace pingxi
