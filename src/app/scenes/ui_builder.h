#pragma once

#include "platform/rotation.h"
#include "platform/ui/color.h"
#include "platform/ui/text.h"

#include <functional>
#include <optional>
#include <string>

namespace pingxi {

class Button;
class Image;
class SceneObject;
class World;
struct Sprite;

// Where a widget lies in its parent, in canvas units of the 1080 x 1920
// reference layout. `anchor` is the point of the parent it hangs from and
// `pivot` its own point that sits there, both as fractions (0, 0 the lower
// left); `at` moves it from there.
struct Place {
    Vec2 anchor{0.5f};
    Vec2 pivot{0.5f};
    Vec2 at{0.0f};
    Vec2 size{100.0f};

    // The whole parent, inset on every side by `margin`.
    static Place fill(float margin = 0.0f);
    // Hung from the parent's top edge, centred, `down` below it.
    static Place top(float down, Vec2 size);
    // Standing on the parent's bottom edge, centred, `up` above it.
    static Place bottom(float up, Vec2 size);
    static Place centre(Vec2 at, Vec2 size);
};

// The widgets the scenes are made of, each one object under `parent`.
namespace ui {

// A top-level canvas of the reference size, fitted to the screen.
SceneObject& canvas(World& world, std::string name, int sort_order, SceneObject* parent = nullptr);
// A rectangle with nothing drawn: a group that lays its children out.
SceneObject& group(World& world, std::string name, SceneObject& parent, const Place& place);
// A filled rectangle, or a picture stretched over it. It takes the pointer,
// so nothing under it is tapped through it.
Image& panel(World& world, std::string name, SceneObject& parent, const Place& place, Color color, const Sprite* sprite = nullptr);
// A picture that lets the pointer through.
Image& picture(World& world, std::string name, SceneObject& parent, const Place& place, const Sprite* sprite);
Text& label(World& world, std::string name, SceneObject& parent, const Place& place, std::optional<std::string> text,
    float font_size, Color color = Color::white(), Text::Alignment alignment = Text::Alignment::middle_center);
// A text on a dark plate that keeps it legible over anything; taps go through.
Text& plate(World& world, std::string name, SceneObject& parent, const Place& place, std::optional<std::string> text,
    float font_size, Color color = Color::white());
// A filled rectangle that calls `pressed` (if any) when tapped, with a centred caption
// on it when `caption` is not empty.
Button& button(World& world, std::string name, SceneObject& parent, const Place& place, Color color, const std::string& caption,
    std::function<void()> pressed, const Sprite* sprite = nullptr);

namespace palette {
inline constexpr Color night{0.07f, 0.09f, 0.13f, 0.94f};
inline constexpr Color dusk{0.16f, 0.19f, 0.27f, 1.0f};
inline constexpr Color lantern{0.95f, 0.55f, 0.24f, 1.0f};
inline constexpr Color lantern_soft{0.99f, 0.80f, 0.52f, 1.0f};
inline constexpr Color terminal{0.56f, 0.95f, 0.74f, 1.0f};
inline constexpr Color paper{0.97f, 0.95f, 0.89f, 1.0f};
inline constexpr Color ink{0.16f, 0.14f, 0.13f, 1.0f};
inline constexpr Color shade{0.0f, 0.0f, 0.0f, 0.6f};
} // namespace palette

} // namespace ui

} // namespace pingxi
