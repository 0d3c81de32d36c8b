#pragma once

#include "platform/location/geo_position.h"
#include "platform/world.h"
#include "state/ContentCache.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace pingxi {

class ArTracker;
class ArtBook;
class CollectionContent;
class CredentialStore;
class LoginCheck;
class MapProjection;
class SceneObject;
class UiPointer;
struct BikeShare;
struct MapData;
struct RgbaImage;

// The game as every front end starts it: the authored content loaded, the
// world on the services the front end chose, its scenes added and the first
// one loaded. The desktop program and the page differ only around it.
class GameSession {
public:
    // The front end owns them for as long as the session lasts.
    struct Parts {
        std::filesystem::path content_dir;
        ArtBook& art; // lettered with the renderer's face
        const MapData& map;
        const MapProjection& projection;
        std::string scene; // the scene to start in
        // Where the account panel remembers the password; null: nowhere.
        CredentialStore* credentials = nullptr;
        // Null: the bike panel says the service cannot be reached.
        const BikeShare* bikes = nullptr;
        // Puts a camera's tracker on the AR camera; empty: the simulated tracker.
        std::function<ArTracker&(SceneObject& camera)> add_camera_tracker = nullptr;
        // Keeps the end card's keepsake picture; empty: no keepsake button.
        std::function<bool(const RgbaImage& picture, std::string& where)> keep_picture = nullptr;
        // The world's random numbers, from before the first scene is built.
        std::uint32_t seed = 1;
        // Checks a login that the table store cannot be reached for; null: none is.
        LoginCheck* login_check = nullptr;
    };

    // Null, with `error` naming the file or asset, when the content cannot be used.
    static std::unique_ptr<GameSession> start(const Parts& parts, World::Services services, std::string& error);
    ~GameSession();

    World& world() { return *world_; }
    const CollectionContent& collection() const { return *collection_; }
    // Which widget a screen pixel falls on, for scripts and tests.
    UiPointer& pointer() { return *pointer_; }

private:
    GameSession() = default;

    // In this order, so that the world, whose scenes point into the
    // collection and read the content tables, goes first.
    ContentCache content_;
    std::unique_ptr<CollectionContent> collection_;
    std::unique_ptr<World> world_;
    UiPointer* pointer_ = nullptr;
};

// Puts the scene object "PlayerTarget" at the player's latitude and longitude,
// keeping its height: what every front end does with its location source.
void put_player_at(World& world, const MapProjection& projection, GeoPosition position);

} // namespace pingxi
