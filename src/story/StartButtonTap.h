#pragma once

#include "platform/ray.h"

#include <optional>
#include <string>
#include <string_view>

namespace pingxi {

class Camera;
class Component;
class SceneObject;
class TitleContentText;
class Transform;
class World;

// A press on one of an area controller's mission start buttons: the button,
// which hangs under its landmark's marker, and how far the player stands
// from that marker along the ground.
struct StartButtonTap {
    SceneObject* button = nullptr;
    float distance = 0.0f;
    bool in_reach = false;
};

// Casts the pointer through the map camera into `ray` and `hit`, as every
// frame does; a press this frame, while the map is shown, on a start button
// with a marker whose tag `owns` takes, is a tap.
std::optional<StartButtonTap> tap_on_start_button(World& world, const Camera& map_camera, bool map_shown,
    const Transform& player, bool (*owns)(std::string_view tag), Ray& ray, std::optional<RayHit>& hit);

// Shows in the title box how much closer the player must come; `line` is
// the area's sentence for it.
void say_out_of_reach(SceneObject& title_box, TitleContentText& title, std::optional<std::string> line, float distance);

// Marks the tapped mission running under its tag, starts the controller's
// sequence of that name and takes the button out of reach of further taps.
void start_tapped_mission(Component& controller, SceneObject& button);

} // namespace pingxi
