/*
 * Picks the first place in Places whose mission is still to be done and sets a label toward it at
 * the screen's edge. The target is projected to pixels, its offset from the screen's centre
 * becomes a unit direction, and that direction is run out to a box in canvas units, inset by the
 * margins. The same direction chooses the arrow, while the distance is measured on the x-z plane
 * from PlayerTarget.
 */
#include "map/LandmarkPointer.h"

#include "map/Landmark.h"
#include "platform/camera.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/world.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace pingxi {

namespace {

// By direction on the screen, from the right counter-clockwise in eighths.
constexpr std::array<std::string_view, 8> arrows{"→", "↗", "↑", "↖", "←", "↙", "↓", "↘"};

std::string_view arrow_toward(Vec2 direction)
{
    // The angle runs from -4 to 4 eighths, so adding 8 before the remainder keeps the index within
    // 0 to 7. Straight down is -2, giving (-2 + 8) % 8 = 6; left is 4 or -4, and both give 4.
    const float eighths = std::atan2(direction.y, direction.x) / (std::numbers::pi_v<float> / 4.0f);
    const int index = (static_cast<int>(std::lround(eighths)) + 8) % 8;
    return arrows[static_cast<std::size_t>(index)];
}

} // namespace

const LandmarkPointer::Place* LandmarkPointer::next_place() const
{
    const PrefStore& prefs = world().prefs();
    for (const Place& place : Places) {
        const Landmark& landmark = *place.landmark;
        // A closed or inactive landmark is passed over, not waited for, so a later place can be
        // pointed at first.
        if (landmark.object().active_in_hierarchy() && landmark.Open && prefs.get_int(landmark.MissionName, 0) != 2)
            return &place;
    }
    return nullptr;
}

void LandmarkPointer::update()
{
    const Place* place = next_place();
    if (!place || !MapCamera->object().active_in_hierarchy()) {
        Pointer->set_active(false);
        return;
    }
    const Vec3 target = place->landmark->object().transform().position();
    const Vec3 pixel = MapCamera->world_to_screen_point(target);
    const Vec2 screen = world().screen_size();
    // A point behind the camera can still project to x and y inside the screen, so the depth is
    // tested as well.
    const bool in_front = pixel.z > MapCamera->near_plane;
    if (in_front && pixel.x >= 0.0f && pixel.x <= screen.x && pixel.y >= 0.0f && pixel.y <= screen.y) {
        Pointer->set_active(false);
        return;
    }

    // Behind the camera the projection turns over: the way to it is the other way.
    Vec2 direction = Vec2{pixel.x, pixel.y} - screen * 0.5f;
    if (!in_front)
        direction = -direction;
    // An offset this short has no usable direction, and normalizing a zero vector would divide by
    // zero; down stands in.
    if (glm::length(direction) < 1.0f)
        direction = {0.0f, -1.0f};
    direction = glm::normalize(direction);

    // From the screen's centre along the direction to the margins' box.
    const Vec2 half = screen * 0.5f / scaler->scale_factor(screen);
    const Vec2 reach{half.x - side_margin, direction.y > 0.0f ? half.y - top_margin : half.y - bottom_margin};
    // The side reached first sets the length. With a reach of 400 by 300 and direction (0.6, 0.8),
    // the sides lie at 667 and 375, so the label goes to (225, 300). A component near zero yields
    // 1e9 and so never limits.
    const float along = std::min(std::fabs(direction.x) > 1e-4f ? reach.x / std::fabs(direction.x) : 1e9f,
        std::fabs(direction.y) > 1e-4f ? reach.y / std::fabs(direction.y) : 1e9f);
    // Margins wider than half the canvas make the reach negative; the label then stays at the
    // centre instead of crossing to the opposite side.
    const Vec2 at = direction * std::max(along, 0.0f);
    Pointer->set_active(true);
    Pointer->get_component<UiRect>()->set_anchored_position({at.x, at.y, 0.0f});

    const Vec3 player = PlayerTarget->position();
    const float ground = glm::length(Vec2{target.x - player.x, target.z - player.z});
    Label->set_text(std::string(arrow_toward(direction)) + " " + place->name + "\n" + std::to_string(std::lround(ground)) + " "
        + std::string(metres));
}

} // namespace pingxi
