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
}

void CameraRepos::update()
{
    // Every frame, so the pan handler is on whenever no view change runs.
    if (state > 0.0f) {
        state -= world().delta_time();
        CameraHandle->set_enabled(false);
    } else {
        CameraHandle->set_enabled(true);
    }
}

} // namespace pingxi
