/*
 * Works out where interface rectangles lie, in canvas units and in screen pixels. Nothing is
 * cached: size asks the parent for its size, and so on up to the canvas, which takes the screen
 * size divided by its scale. A change to an anchor, a parent or the screen therefore shows at the
 * next call. screen_area builds on size and on the transforms, and the hit test builds on
 * screen_area.
 */
#include "platform/ui/ui_rect.h"

#include "platform/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/world.h"

#include <algorithm>

namespace pingxi {
namespace {

float canvas_scale(const SceneObject& canvas)
{
    const auto* scaler = canvas.get_component<CanvasScaler>();
    return scaler ? scaler->scale_factor(canvas.world().screen_size()) : 1.0f;
}

// The canvas an object is drawn on: the nearest object up the tree with one.
const SceneObject* canvas_of(const SceneObject& object)
{
    for (const SceneObject* at = &object; at; at = at->parent()) {
        if (at->get_component<Canvas>())
            return at;
    }
    return nullptr;
}

// The parent's rectangle in its own local space.
UiRect::Area parent_area(const SceneObject& object)
{
    const SceneObject* parent = object.parent();
    if (!parent)
        return {};
    // A rectangle's local origin is its pivot, so its lower-left corner is at minus pivot times
    // size: 200 wide with pivot 0.5 starts at -100. A parent without a rectangle counts as an
    // empty one at the origin.
    if (const auto* rect = parent->get_component<UiRect>()) {
        const Vec2 size = rect->size();
        return {-rect->pivot * size, size};
    }
    return {};
}

} // namespace

Vec2 UiRect::size() const
{
    if (object().get_component<Canvas>())
        return object().world().screen_size() / canvas_scale(object());
    // Anchors 0 and 1 in a parent 200 wide with a `size_delta` of -20 give 180. With equal anchors
    // the span is zero and `size_delta` is the whole size.
    return (anchor_max - anchor_min) * parent_area(object()).size + size_delta;
}

Vec3 UiRect::anchored_position() const
{
    const Area parent = parent_area(object());
    // For a parent running from -100 to 100 and both anchors at 1, the reference is 100, so a
    // local x of 70 reads as -30. set_anchored_position must use the same formula to stay its
    // inverse.
    const Vec2 reference = parent.min + parent.size * glm::mix(anchor_min, anchor_max, pivot);
    const Vec3 local = object().transform().local_position;
    return {local.x - reference.x, local.y - reference.y, local.z};
}

void UiRect::set_anchored_position(Vec3 position)
{
    const Area parent = parent_area(object());
    const Vec2 reference = parent.min + parent.size * glm::mix(anchor_min, anchor_max, pivot);
    object().transform().local_position = {reference.x + position.x, reference.y + position.y, position.z};
}

UiRect::Area UiRect::local_area() const
{
    const Vec2 area_size = size();
    const Vec3 local = object().transform().local_position;
    return {Vec2{local.x, local.y} - pivot * area_size, area_size};
}

UiRect::Area UiRect::screen_area() const
{
    const SceneObject* canvas = canvas_of(object());
    // The empty area makes contains_screen_point false for an object on no canvas.
    if (!canvas)
        return {};
    const Transform& canvas_transform = canvas->transform();
    const float scale = canvas_scale(*canvas);
    // The canvas's own origin maps to the middle of the screen.
    const Vec2 screen_origin = canvas->world().screen_size() * 0.5f;

    const Vec2 area_size = size();
    const Vec2 low = -pivot * area_size;
    const Vec2 corners[] = {low, low + Vec2{area_size.x, 0.0f}, low + Vec2{0.0f, area_size.y}, low + area_size};
    Vec2 lo{0.0f};
    Vec2 hi{0.0f};
    bool first = true;
    for (Vec2 corner : corners) {
        const Vec3 world = object().transform().transform_point({corner.x, corner.y, 0.0f});
        const Vec3 on_canvas = canvas_transform.inverse_transform_point(world);
        const Vec2 pixel = screen_origin + Vec2{on_canvas.x, on_canvas.y} * scale;
        // Rotation or mirroring can put any corner lowest, so all four are compared. The result is
        // the upright box around them: a square of 100 turned by 45 degrees spans about 141.
        lo = first ? pixel : glm::min(lo, pixel);
        hi = first ? pixel : glm::max(hi, pixel);
        first = false;
    }
    return {lo, hi - lo};
}

float UiRect::pixels_per_unit() const
{
    const SceneObject* canvas = canvas_of(object());
    return canvas ? canvas_scale(*canvas) : 1.0f;
}

bool UiRect::contains_screen_point(Vec2 pixel) const
{
    const Area area = screen_area();
    // A face turned edge-on still spans its centre line; it must not take
    // the taps meant for what shows there, and no one aims at less than a pixel.
    if (area.size.x < 1.0f || area.size.y < 1.0f)
        return false;
    return pixel.x >= area.min.x && pixel.y >= area.min.y && pixel.x <= area.min.x + area.size.x
        && pixel.y <= area.min.y + area.size.y;
}

} // namespace pingxi
