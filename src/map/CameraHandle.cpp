#include "map/CameraHandle.h"

#include "platform/input.h"
#include "platform/scene_object.h"
#include "platform/tween_facility.h"
#include "platform/world.h"

namespace pingxi {

void CameraHandle::start() { dist = object().transform().position().y; }

void CameraHandle::update()
{
    const Input& input = world().input();
    Transform& transform = object().transform();
    Vec2 pointer = input.pointer_position();
    bool chat_shown = ChatWindow->active_self();

    if (input.pointer_went_down() && state <= 0.0f && !chat_shown) {
        Tap_state = true;
        OriPos = transform.position();
        MouseStart = {pointer.x, dist, pointer.y};
    } else if (input.pointer_held() && state <= 0.0f && Tap_state && !chat_shown) {
        MouseMove = {pointer.x - MouseStart.x, dist, pointer.y - MouseStart.z};
        MouseStart = {pointer.x, dist, pointer.y};
        // Against the finger, so the map under it follows it.
        float dt = world().delta_time();
        Vec3 at = transform.position();
        transform.set_position({at.x - MouseMove.x * dt, dist, at.z - MouseMove.z * dt});
    } else if (input.pointer_went_up() && Tap_state && !chat_shown) {
        state = lock_out_time;
        Tap_state = false;
        Vec3 back{OriPos.x, transform.local_position.y, OriPos.z};
        world().tweens().move_to(object(), back, glide_back_time, {.space = TweenFacility::Space::local});
    } else if (Tap_state && !input.pointer_held() && !input.pointer_went_up()) {
        // The press ended where its release was not taken: over the chat,
        // while a view change had this handler off, or in the frame it
        // began. It is over all the same, or the camera would stop
        // following the player until the next press.
        Tap_state = false;
    }

    if (state > 0.0f)
        state -= world().delta_time();
}

} // namespace pingxi
