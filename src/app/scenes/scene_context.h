#pragma once

#include <functional>
#include <string>

namespace pingxi {

class ArTracker;
class ArtBook;
class CredentialStore;
class LoginCheck;
struct BikeShare;
class CollectionContent;
class MapProjection;
class SceneLoader;
class SceneObject;
struct MapData;
struct RgbaImage;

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
    // Keeps the end card's keepsake picture: true with where, or false with
    // what went wrong; empty: the front end keeps no pictures.
    std::function<bool(const RgbaImage& picture, std::string& where)> keep_picture = nullptr;
    // Checks a login that the table store cannot be reached for; null: none is.
    LoginCheck* login_check = nullptr;
};

} // namespace pingxi
