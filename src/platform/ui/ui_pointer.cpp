/*
 * Turns the frame's pointer state into focus changes, drags and button clicks. route() runs after
 * the input step and passes the state to press(), move() and release(), which share `pressed_` and
 * `dragging_`: press() sets the target, move() marks a drag, and release() reads both to choose
 * between ending the drag and clicking. Targets come from widget_at(), which searches the canvases
 * from the top one down. Handlers are then looked up from the target towards the root, so a press
 * on a child reaches the button or drag handler above it.
 */
#include "platform/ui/ui_pointer.h"

#include "platform/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/drag_handler.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_rect.h"
#include "platform/world.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace pingxi {
namespace {

// The object's first live component of type T (a DragHandler is found
// among the components by its interface).
template <class T>
T* live_component(const SceneObject& object)
{
    for (std::size_t i = 0; i < object.component_count(); ++i) {
        Component& component = object.component(i);
        if (auto* found = component_cast<T>(component); found && component.is_live())
            return found;
    }
    return nullptr;
}

template <class T>
T* nearest_at_or_above(const SceneObject& object)
{
    for (const SceneObject* at = &object; at; at = at->parent())
        if (T* found = live_component<T>(*at))
            return found;
    return nullptr;
}

// An object needs a live rectangle to take the pointer. An image with `raycast_target` off still
// takes it if the same object has a live button, field or drag handler.
bool takes_pointer(const SceneObject& object)
{
    if (!live_component<UiRect>(object))
        return false;
    const auto* image = live_component<Image>(object);
    return (image && image->raycast_target) || live_component<Button>(object)
        || live_component<InputField>(object) || live_component<DragHandler>(object);
}

bool is_at_or_below(const SceneObject& object, const SceneObject& ancestor)
{
    for (const SceneObject* at = &object; at; at = at->parent())
        if (at == &ancestor)
            return true;
    return false;
}

// The last-drawn object under the pixel in this subtree, leaving out the
// subtrees of other canvases, which are routed by their own sort order.
SceneObject* topmost_in(SceneObject& object, const SceneObject& canvas, Vec2 pixel)
{
    // The canvas the search starts from is exempt from the canvas test, or each search would end
    // at its own root.
    if (!object.active_in_hierarchy() || (&object != &canvas && object.get_component<Canvas>()))
        return nullptr;
    // Later finds replace earlier ones: a child wins over its parent and a later sibling over an
    // earlier one. Children are searched even where the pixel misses the parent's rectangle.
    SceneObject* found = nullptr;
    if (takes_pointer(object) && object.get_component<UiRect>()->contains_screen_point(pixel))
        found = &object;
    for (std::size_t i = 0; i < object.child_count(); ++i)
        if (SceneObject* above = topmost_in(object.child(i), canvas, pixel))
            found = above;
    return found;
}

bool contains(const SceneObject& tree, const SceneObject* wanted)
{
    if (&tree == wanted)
        return true;
    for (std::size_t i = 0; i < tree.child_count(); ++i)
        if (contains(tree.child(i), wanted))
            return true;
    return false;
}

} // namespace

UiPointer& UiPointer::install(World& world)
{
    // The callback holds the shared pointer, so the router lives as long as the world keeps the
    // callback. The constructor is private, which rules out std::make_shared.
    std::shared_ptr<UiPointer> pointer(new UiPointer(world));
    world.add_after_input([pointer] { pointer->route(); });
    return *pointer;
}

SceneObject* UiPointer::widget_at(Vec2 pixel) const
{
    std::vector<Canvas*> canvases;
    world_.for_each_live_component([&canvases](Component& component) {
        if (auto* canvas = component_cast<Canvas>(component))
            canvases.push_back(canvas);
    });
    // Of equal sort orders, the canvas later in the scene is drawn on top.
    std::reverse(canvases.begin(), canvases.end());
    // The sort must be stable to keep the reversed order among equals: A, B, C in scene order with
    // sort orders 0, 0, 1 become C, B, A.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sort_order > b->sort_order; });
    for (Canvas* canvas : canvases)
        if (SceneObject* found = topmost_in(canvas->object(), canvas->object(), pixel))
            return found;
    return nullptr;
}

void UiPointer::route()
{
    const Input::Pointer& pointer = world_.input().unclaimed_pointer();
    // Released and pressed again between two frames: the old press ends first.
    const bool pressed_again = pointer.went_up && pointer.went_down && pointer.held;
    if (pressed_again)
        release(pointer.position);
    // A tap that starts and ends within one frame has both flags set but is not held, so it goes
    // through press() and then release() and can click. Movement in the frame of a press starts no
    // drag.
    if (pointer.went_down)
        press(pointer.position);
    else if (pointer.movement != Vec2{0.0f})
        move(pointer.position, pointer.movement);
    if (pointer.went_up && !pressed_again)
        release(pointer.position);
}

void UiPointer::press(Vec2 position)
{
    SceneObject* target = widget_at(position);
    // Set on every press, so one that hits no widget clears the claim of the press before.
    world_.input().set_press_claimed(target != nullptr);
    focus(target);
    pressed_ = target;
    dragging_ = false;
}

void UiPointer::move(Vec2 position, Vec2 delta)
{
    SceneObject* object = pressed();
    if (!object)
        return;
    auto* handler = nearest_at_or_above<DragHandler>(*object);
    if (!handler)
        return;
    const PointerEvent event{position, delta};
    // The first movement begins the drag, with no minimum distance, and the same event goes on to
    // on_drag, so its delta is not lost. Without a drag handler `dragging_` stays false, and a
    // press that moved can still click.
    if (!dragging_) {
        dragging_ = true;
        handler->on_begin_drag(event);
    }
    handler->on_drag(event);
}

void UiPointer::release(Vec2 position)
{
    // Looked up before the state is cleared, since pressed() reads `pressed_`. Clearing comes
    // before the handlers run, so they find the press already over.
    SceneObject* object = pressed();
    const bool dragged = dragging_;
    pressed_ = nullptr;
    dragging_ = false;
    if (!object)
        return;
    if (dragged) {
        // Any movement of this frame went out with on_drag already.
        if (auto* handler = nearest_at_or_above<DragHandler>(*object))
            handler->on_end_drag(PointerEvent{position, Vec2{0.0f}});
        return;
    }
    auto* button = nearest_at_or_above<Button>(*object);
    if (!button)
        return;
    // The release may land on the button's object or on anything below it, such as its label, but
    // a widget drawn over the button from elsewhere in the scene stops the click.
    const SceneObject* under = widget_at(position);
    if (under && is_at_or_below(*under, button->object()))
        button->click();
}

void UiPointer::focus(SceneObject* pressed)
{
    // With no field found this stays null, which matches no field, so every live field loses the
    // focus.
    InputField* chosen = pressed ? nearest_at_or_above<InputField>(*pressed) : nullptr;
    world_.for_each_live_component([chosen](Component& component) {
        if (auto* field = component_cast<InputField>(component))
            field->set_focused(field == chosen);
    });
}

// Looks for the stored address in the scene's trees and hands it out only when found; until then
// `pressed_` is compared but not dereferenced.
SceneObject* UiPointer::pressed() const
{
    if (!pressed_)
        return nullptr;
    // Objects go at the end of a frame; the one pressed may be gone since.
    for (std::size_t i = 0; i < world_.root_count(); ++i)
        if (contains(world_.root(i), pressed_))
            return pressed_;
    return nullptr;
}

} // namespace pingxi
