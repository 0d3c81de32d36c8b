#pragma once

#include <functional>

namespace pingxi {

class ArTracker;
class ArtBook;
class CredentialStore;
struct BikeShare;
class CollectionContent;
class MapProjection;
class SceneLoader;
class SceneObject;
struct MapData;

// What the scene builders make their scenes from: the program owns all of
// it for as long as scenes are loaded.
struct SceneContext {
    SceneLoader* scenes = nullptr;
    ArtBook* art = nullptr;
    CollectionContent* collection = nullptr;
    const MapData* map = nullptr;
    const MapProjection* projection = nullptr;
    // Where the account panel remembers the password.
    CredentialStore* credentials = nullptr;
    const BikeShare* bikes = nullptr;
    // Puts a camera's tracker on the AR camera; empty: the simulated tracker.
    std::function<ArTracker&(SceneObject& camera)> add_camera_tracker = nullptr;
};

} // namespace pingxi
