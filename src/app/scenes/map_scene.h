#pragma once

#include "app/scenes/scene_context.h"

namespace pingxi {

class World;

// Scene 1, the map: the map view, the main interface, the bag, the album
// and the investigation view, with the main area's story controller, which
// waits for the content tables.
void build_map_scene(World& world, const SceneContext& context);

} // namespace pingxi
