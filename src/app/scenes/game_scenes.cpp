/*
 * Registers the builders of the three scenes with the loader. Each entry keeps its own copy of the
 * context, so only what the context points to has to outlive this call.
 */
#include "app/scenes/game_scenes.h"

#include "app/scenes/loading_scene.h"
#include "app/scenes/map_scene.h"
#include "app/scenes/title_scene.h"
#include "platform/scene_loader.h"

namespace pingxi {

void add_game_scenes(const SceneContext& context)
{
    SceneLoader& loader = *context.scenes;
    loader.add(scene_number::title, "Title", [context](World& world) { build_title_scene(world, context); });
    loader.add(scene_number::map, "Map", [context](World& world) { build_map_scene(world, context); });
    loader.add(scene_number::loading, "Loading", [context](World& world) { build_loading_scene(world, context); });
}

} // namespace pingxi
