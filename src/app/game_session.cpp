/*
 * Builds a session in a fixed order: collection, asset check, world, random seed, pointer, scenes,
 * first scene. A failure in the first two steps returns null with the reason in `error`. The
 * scenes are handed addresses of the front end's parts and of the collection, so these must
 * outlive the world.
 */
#include "app/game_session.h"

#include "app/art/ArtBook.h"
#include "app/content/CollectionContent.h"
#include "app/scenes/game_scenes.h"
#include "app/scenes/scene_assets.h"
#include "platform/location/map_projection.h"
#include "platform/scene_loader.h"
#include "platform/scene_object.h"
#include "platform/ui/ui_pointer.h"

namespace pingxi {

std::unique_ptr<GameSession> GameSession::start(const Parts& parts, World::Services services, std::string& error)
{
    std::unique_ptr<GameSession> session(new GameSession());
    session->collection_ = CollectionContent::load(parts.content_dir, parts.art, error);
    if (!session->collection_)
        return nullptr;
    // The assignment also clears `error` when no asset is missing, since an empty text means
    // success.
    if (error = missing_scene_asset(*session->collection_); !error.empty())
        return nullptr;

    session->world_ = std::make_unique<World>(services);
    session->world_->random().seed(parts.seed);
    session->pointer_ = &UiPointer::install(*session->world_);
    SceneLoader& scenes = SceneLoader::install(*session->world_);
    add_game_scenes({&scenes, &parts.art, session->collection_.get(), &parts.map, &parts.projection, parts.credentials,
        parts.bikes, parts.add_camera_tracker, parts.keep_picture, parts.login_check});
    scenes.load(parts.scene);
    return session;
}

GameSession::~GameSession() = default;

void put_player_at(World& world, const MapProjection& projection, GeoPosition position)
{
    // Without such an object nothing happens. The projection's own height is replaced by the
    // player's present one.
    if (SceneObject* player = world.find("PlayerTarget")) {
        Vec3 place = projection.to_map(position);
        place.y = player->transform().position().y;
        player->transform().set_position(place);
    }
}

} // namespace pingxi
