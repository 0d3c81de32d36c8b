#pragma once

#include "map/CameraHandle.h"
#include "map/CameraRepos.h"
#include "platform/camera.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace pingxi::testing {

// The map camera as the map scene sets it up: "Map Camera" carries the
// camera, the pan handler and the view switch, and looks at the player's
// marker from the oblique pose.
struct MapCamera {
    explicit MapCamera(World& world)
        : object(world.create("Map Camera")), player(world.create("Player")), chat(world.create("ChatMessenger"))
    {
        player.transform().set_position({10.0f, 0.0f, 20.0f});
        object.transform().set_position({10.0f, 50.0f, 20.0f - CameraRepos::oblique_distance});
        object.transform().set_euler_angles({CameraRepos::oblique_pitch, 0.0f, 0.0f});
        camera = &object.add_component<Camera>();
        repos = &object.add_component<CameraRepos>();
        handle = &object.add_component<CameraHandle>();
        repos->cam = camera;
        repos->PlayerTarget = &player.transform();
        repos->CameraHandle = handle;
        handle->ChatWindow = &chat;
        chat.set_active(false);
    }

    Vec3 position() const { return object.transform().position(); }

    SceneObject& object;
    SceneObject& player;
    SceneObject& chat;
    Camera* camera = nullptr;
    CameraRepos* repos = nullptr;
    CameraHandle* handle = nullptr;
};

} // namespace pingxi::testing
