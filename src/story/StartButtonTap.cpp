/*
 * Handles a mission start button from press to running mission. An area controller calls
 * tap_on_start_button each frame, then either say_out_of_reach or start_tapped_mission, depending
 * on the distance found.
 */
#include "story/StartButtonTap.h"

#include "dialogue/TitleContentText.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/component.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "state/ObjectiveCells.h"
#include "story/MissionReach.h"

#include <utility>

namespace pingxi {

std::optional<StartButtonTap> tap_on_start_button(World& world, const Camera& map_camera, bool map_shown,
    const Transform& player, bool (*owns)(std::string_view tag), Ray& ray, std::optional<RayHit>& hit)
{
    const Input& input = world.input();
    // The ray and hit are written before any early return, so the caller has fresh values on
    // frames without a tap too.
    ray = map_camera.screen_point_to_ray(input.pointer_position());
    hit = Physics::raycast(world, ray);
    if (!hit || !input.pointer_went_down() || !map_shown)
        return std::nullopt;

    SceneObject& button = hit->collider->object();
    SceneObject* holder = button.parent();
    SceneObject* marker = holder ? holder->parent() : nullptr;
    if (!marker || !owns(button.tag()))
        return std::nullopt;

    const glm::vec3 at = marker->transform().position();
    // With offsets of 9 and 12 along the ground the distance is 15, out of reach; exactly 12 is
    // out as well.
    return StartButtonTap{&button, ground_distance(at, player.position()), within_mission_reach(at, player.position())};
}

void say_out_of_reach(SceneObject& title_box, TitleContentText& title, std::optional<std::string> line, float distance)
{
    title_box.set_active(true);
    title.TitleText(ObjectiveCells::too_far_by(std::move(line), distance), TitleContentText::long_line_shown_for);
}

void start_tapped_mission(Component& controller, SceneObject& button)
{
    // The button's tag is both the progress key and the sequence name, so the two must stay
    // spelled alike.
    controller.world().prefs().set_int(button.tag(), 1);
    controller.start_sequence(button.tag());
    if (auto* collider = button.get_component<Collider>())
        collider->set_enabled(false);
}

} // namespace pingxi
