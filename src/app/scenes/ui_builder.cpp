/*
 * Turns a Place and a few style values into scene objects carrying UI components. Apart from
 * `canvas`, which sets its own rectangle, the widgets all start from `group`, which creates the
 * object and hands its Place to `lay_out`. `panel` adds an image to a group, and `picture`,
 * `plate` and `button` are variations on a panel, so a change to `group` or `panel` reaches them
 * too.
 */
#include "app/scenes/ui_builder.h"

#include "platform/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"
#include "platform/world.h"
#include "shell/Screen_Match.h"

#include <algorithm>

namespace pingxi {

Place Place::fill(float margin)
{
    // The size is negative because a stretched rectangle's size is added to its parent's: a margin
    // of 8 gives -16, which leaves 8 free on each side.
    return {.anchor = {0.5f, 0.5f}, .pivot = {0.5f, 0.5f}, .at = {0.0f, 0.0f}, .size = {-2.0f * margin, -2.0f * margin}};
}

// Heights grow upwards, so `down` is negated; with the pivot on the widget's own top edge, it
// measures from edge to edge.
Place Place::top(float down, Vec2 size) { return {.anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .at = {0.0f, -down}, .size = size}; }

Place Place::bottom(float up, Vec2 size) { return {.anchor = {0.5f, 0.0f}, .pivot = {0.5f, 0.0f}, .at = {0.0f, up}, .size = size}; }

Place Place::centre(Vec2 at, Vec2 size) { return {.anchor = {0.5f, 0.5f}, .pivot = {0.5f, 0.5f}, .at = at, .size = size}; }

namespace ui {

namespace {

// A fill stretches over the parent; its size is then what it lacks of it.
bool is_fill(const Place& place) { return place.size.x <= 0.0f && place.size.y <= 0.0f; }

UiRect& lay_out(SceneObject& object, const Place& place)
{
    auto& rect = object.add_component<UiRect>();
    // The sign of the size alone marks a fill, and the Place's own anchor is then ignored. A size
    // of 0 by 0 counts too, as `Place::fill()` without a margin gives just that; one positive side
    // is enough to make it a fixed rectangle.
    if (is_fill(place)) {
        rect.anchor_min = {0.0f, 0.0f};
        rect.anchor_max = {1.0f, 1.0f};
    } else {
        rect.anchor_min = rect.anchor_max = place.anchor;
    }
    rect.pivot = place.pivot;
    rect.size_delta = place.size;
    rect.set_anchored_position({place.at.x, place.at.y, 0.0f});
    return rect;
}

} // namespace

SceneObject& canvas(World& world, std::string name, int sort_order, SceneObject* parent)
{
    SceneObject& object = world.create(std::move(name), parent);
    object.add_component<Canvas>().sort_order = sort_order;
    object.add_component<UiRect>().size_delta = {1080.0f, 1920.0f};
    object.add_component<CanvasScaler>();
    object.add_component<Screen_Match>();
    return object;
}

SceneObject& group(World& world, std::string name, SceneObject& parent, const Place& place)
{
    SceneObject& object = world.create(std::move(name), &parent);
    lay_out(object, place);
    return object;
}

Image& panel(World& world, std::string name, SceneObject& parent, const Place& place, Color color, const Sprite* sprite)
{
    SceneObject& object = group(world, std::move(name), parent, place);
    auto& image = object.add_component<Image>();
    image.color = color;
    image.sprite = sprite;
    return image;
}

Image& picture(World& world, std::string name, SceneObject& parent, const Place& place, const Sprite* sprite)
{
    Image& image = panel(world, std::move(name), parent, place, Color::white(), sprite);
    image.raycast_target = false;
    return image;
}

Text& label(World& world, std::string name, SceneObject& parent, const Place& place, std::optional<std::string> text,
    float font_size, Color color, Text::Alignment alignment)
{
    SceneObject& object = group(world, std::move(name), parent, place);
    auto& widget = object.add_component<Text>();
    widget.set_text(std::move(text));
    widget.font_size = font_size;
    widget.color = color;
    widget.alignment = alignment;
    return widget;
}

Text& plate(World& world, std::string name, SceneObject& parent, const Place& place, std::optional<std::string> text,
    float font_size, Color color)
{
    // Plate and text share one object, so hiding or moving the returned text's object takes the
    // dark backing with it.
    Image& back = panel(world, std::move(name), parent, place, palette::shade);
    back.raycast_target = false;
    // After the plate, so that it is drawn over it.
    auto& widget = back.object().add_component<Text>();
    widget.set_text(std::move(text));
    widget.font_size = font_size;
    widget.color = color;
    widget.alignment = Text::Alignment::middle_center;
    return widget;
}

Button& button(World& world, std::string name, SceneObject& parent, const Place& place, Color color, const std::string& caption,
    std::function<void()> pressed, const Sprite* sprite)
{
    Image& face = panel(world, std::move(name), parent, place, color, sprite);
    SceneObject& object = face.object();
    auto& widget = object.add_component<Button>();
    // An empty function is not registered; a caller may pass nullptr and add its handler to the
    // returned button later.
    if (pressed)
        widget.on_click(std::move(pressed));
    if (!caption.empty()) {
        // The caption takes 42% of the button's height, up to 44: a height of 60 gives 25.2, while
        // 150 would give 63 and is held at 44.
        const float font_size = std::min(44.0f, place.size.y * 0.42f);
        label(world, "Caption", object, Place::fill(8.0f), caption, font_size);
    }
    return widget;
}

} // namespace ui

} // namespace pingxi
