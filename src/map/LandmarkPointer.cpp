#include "map/LandmarkPointer.h"

#include "map/Wayfinder.h"
#include "platform/camera.h"
#include "platform/scene_object.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/world.h"
#include "state/ObjectiveCells.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace pingxi {

namespace {

// By direction on the screen, from the right counter-clockwise in eighths.
constexpr std::array<std::string_view, 8> arrows{"→", "↗", "↑", "↖", "←", "↙", "↓", "↘"};
// Over a point on the screen: the way is down to it.
constexpr std::string_view here = "↓";

std::string_view arrow_toward(Vec2 direction)
{
    // The angle runs from -4 to 4 eighths, so adding 8 before the remainder keeps the index within
    // 0 to 7. Straight down is -2, giving (-2 + 8) % 8 = 6; left is 4 or -4, and both give 4.
    const float eighths = std::atan2(direction.y, direction.x) / (std::numbers::pi_v<float> / 4.0f);
    const int index = (static_cast<int>(std::lround(eighths)) + 8) % 8;
    return arrows[static_cast<std::size_t>(index)];
}

} // namespace

void LandmarkPointer::update()
{
    const Wayfinder::Next next = Way->next();
    const bool to_area = next.step == Wayfinder::Step::go_to_area;
    if (!(next.place || to_area) || !MapCamera->object().active_in_hierarchy()) {
        Pointer->set_active(false);
        return;
    }
    const Vec3 pixel = MapCamera->world_to_screen_point(next.target);
    const Vec2 screen = world().screen_size();
    const float scale = scaler->scale_factor(screen);
    const bool in_front = pixel.z > MapCamera->near_plane;
    const bool on_screen = in_front && pixel.x >= 0.0f && pixel.x <= screen.x && pixel.y >= 0.0f && pixel.y <= screen.y;
    // A landmark on the screen shows itself.
    if (on_screen && !to_area) {
        Pointer->set_active(false);
        return;
    }

    // Behind the camera the projection turns over: the way to it is the other way.
    Vec2 direction = Vec2{pixel.x, pixel.y} - screen * 0.5f;
    if (!in_front)
        direction = -direction;
    // From the screen's centre to the margins' box, in canvas units.
    const Vec2 half = screen * 0.5f / scale;
    const Vec2 reach{half.x - side_margin, direction.y > 0.0f ? half.y - top_margin : half.y - bottom_margin};
    Vec2 at;
    std::string_view arrow = here;
    if (on_screen) {
        at = glm::clamp(direction / scale, Vec2{-reach.x, -(half.y - bottom_margin)}, Vec2{reach.x, half.y - top_margin});
    } else {
        if (glm::length(direction) < 1.0f)
            direction = {0.0f, -1.0f};
        direction = glm::normalize(direction);
        const float along = std::min(std::fabs(direction.x) > 1e-4f ? reach.x / std::fabs(direction.x) : 1e9f,
            std::fabs(direction.y) > 1e-4f ? reach.y / std::fabs(direction.y) : 1e9f);
        at = direction * std::max(along, 0.0f);
        arrow = arrow_toward(direction);
    }
    Pointer->set_active(true);
    Pointer->get_component<UiRect>()->set_anchored_position({at.x, at.y, 0.0f});

    const std::string name = to_area ? ObjectiveCells::line(ObjectiveCells::area_name) : next.place->name;
    Label->set_text(std::string(arrow) + " " + name + "\n" + std::to_string(std::lround(next.metres)) + " " + std::string(metres));
}

} // namespace pingxi
