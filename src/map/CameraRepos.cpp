#include "map/CameraRepos.h"

#include "map/CameraHandle.h"
#include "platform/camera.h"
#include "platform/scene_object.h"
#include "platform/tween_facility.h"
#include "platform/world.h"

namespace pingxi {

void CameraRepos::ChangeState()
{
    SceneObject& camera = cam->object();
    Vec3 player = PlayerTarget->position();
    // Only x and z move and only the pitch turns: the height and the other
    // angles stay as the scene set them.
    float height = camera.transform().local_position.y;
    TweenFacility& tweens = world().tweens();
    const TweenFacility::Options local{.space = TweenFacility::Space::local};
    if (camState == 1) {
        tweens.move_to(camera, {player.x, height, player.z}, move_time, local);
        tweens.rotate_to(camera, {top_down_pitch, 0.0f, 0.0f}, turn_time, local, TweenFacility::x);
        camState = 0;
    } else if (camState == 0) {
        tweens.move_to(camera, {player.x, height, player.z - oblique_distance}, move_time, local);
        tweens.rotate_to(camera, {oblique_pitch, 0.0f, 0.0f}, turn_time, local, TweenFacility::x);
        camState = 1;
    }
    CameraHandle->set_enabled(false);
    state = pan_off_time;
    followed_ = player;
}

void CameraRepos::update()
{
    // Every frame, so the pan handler is on whenever no view change runs.
    if (state > 0.0f) {
        state -= world().delta_time();
        CameraHandle->set_enabled(false);
    } else {
        CameraHandle->set_enabled(true);
        follow_player();
    }
}

void CameraRepos::follow_player()
{
    // The camera moves as the player walks, so a look around by hand stays
    // where it is while the player stands; not while a pan or a glide runs.
    SceneObject& camera = cam->object();
    const Vec3 player = PlayerTarget->position();
    if (!followed_)
        followed_ = player;
    if (CameraHandle->Tap_state || world().tweens().is_tweening(camera))
        return;
    Vec3& at = camera.transform().local_position;
    at.x += player.x - followed_->x;
    at.z += player.z - followed_->z;
    followed_ = player;
}

} // namespace pingxi
