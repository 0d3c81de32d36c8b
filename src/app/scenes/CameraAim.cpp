/*
 * Turns the knob's offset from the middle into a camera position with zero rotation, writing only
 * in frames where the knob has moved since the last one.
 */
#include "app/scenes/CameraAim.h"

#include "platform/scene_object.h"
#include "puzzles/UIDrag.h"

namespace pingxi {

void CameraAim::update()
{
    const Vec3 at = knob->object().transform().local_position;
    if (at == last_)
        return;
    last_ = at;
    // A length of zero counts as the middle, which avoids a division by zero.
    const float x = knob->XLength > 0 ? at.x / static_cast<float>(knob->XLength) : 0.0f;
    const float y = knob->YLength > 0 ? at.y / static_cast<float>(knob->YLength) : 0.0f;
    camera->transform().local_position = centre + Vec3{x * reach.x, y * reach.y, 0.0f};
    camera->transform().set_local_euler_angles(Vec3{0.0f});
}

} // namespace pingxi
