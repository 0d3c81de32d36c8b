#pragma once

#include "platform/location/geo_position.h"
#include "platform/world.h"

#include <filesystem>
#include <memory>
#include <string>

namespace pingxi {

class ArtBook;
class CollectionContent;
class GlyphSource;
class MapProjection;
struct MapData;

// The game as every front end starts it: the authored content loaded, the
// world on the services the front end chose, its scenes added and the first
// one loaded. The desktop program and the page differ only around it.
class GameSession {
public:
    struct Parts {
        std::filesystem::path content_dir;
        GlyphSource& glyphs; // the photographs' handwriting is lettered with the renderer's face
        const MapData& map;
        const MapProjection& projection;
        std::string scene; // the scene to start in
    };

    // Null, with `error` naming the file or asset, when the content cannot be used.
    static std::unique_ptr<GameSession> start(const Parts& parts, World::Services services, std::string& error);
    ~GameSession();

    World& world() { return *world_; }

private:
    GameSession() = default;

    // In this order, so that the world, whose scenes point into the art and
    // the collection, goes first.
    std::unique_ptr<ArtBook> art_;
    std::unique_ptr<CollectionContent> collection_;
    std::unique_ptr<World> world_;
};

// Puts the scene object "PlayerTarget" at the player's latitude and longitude,
// keeping its height: what every front end does with its location source.
void put_player_at(World& world, const MapProjection& projection, GeoPosition position);

} // namespace pingxi
