/*
 * Sets its object's rotation each frame from the view that CameraRepos is in, using the two
 * components that start looks up on the map camera's object.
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
    // camState flips when a view change begins, not when its tweens end, so the marker takes its
    // new pose while the camera is still gliding.
    if (CameraRepos->camState == 1)
        transform.look_at(MapCam->object().transform().position());
    else
        // Forward straight up (+y), up along +z: flat on the map.
        transform.set_euler_angles({-90.0f, 180.0f, 0.0f});
}

} // namespace pingxi
