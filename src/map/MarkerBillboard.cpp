/*
 * Turns a marker toward the map camera when camState is 1 and lays it flat otherwise. Each update
 * gathers all that the pose depends on and compares it with the last turn, setting a rotation only
 * on a difference.
 */
#include "map/MarkerBillboard.h"

#include "map/CameraRepos.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace pingxi {

void MarkerBillboard::start()
{
    if (SceneObject* map_camera = world().find("Map Camera")) {
        MapCam = map_camera->get_component<Camera>();
        CameraRepos = map_camera->get_component<pingxi::CameraRepos>();
    }
    if (!MapCam || !CameraRepos)
        world().log().warning("MarkerBillboard " + object().name()
            + ": no active \"Map Camera\" with a camera and its view switch; the marker keeps its pose");
}

void MarkerBillboard::update()
{
    if (!MapCam || !CameraRepos)
        return;
    Transform& transform = object().transform();
    const bool facing = CameraRepos->camState == 1;
    Turn turn;
    turn.view = CameraRepos->camState;
    // The flat pose needs no positions, so they stay zero and a moving camera causes no new turn
    // there.
    if (facing) {
        turn.eye = MapCam->object().transform().position();
        turn.at = transform.position();
    }
    if (transform.parent())
        turn.parent = transform.parent()->rotation();
    turn.set = transform.local_rotation;
    if (last_turn_ == turn)
        return;
    if (facing) {
        transform.set_rotation(look_rotation(turn.eye - turn.at));
    } else {
        // Forward straight up (+y), up along +z: flat on the map.
        static const Quat flat = rotation_from_euler({-90.0f, 180.0f, 0.0f});
        transform.set_rotation(flat);
    }
    // Read back after the turn, so the next frame compares equal unless something else has rotated
    // the marker.
    turn.set = transform.local_rotation;
    last_turn_ = turn;
}

} // namespace pingxi
