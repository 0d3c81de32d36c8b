#pragma once

#include "app/scenes/scene_context.h"

namespace pingxi {

class World;

// Scene 2, "Loading": the counting percentage and a block of text that
// scrolls up while the next scene is built.
void build_loading_scene(World& world, const SceneContext& context);

} // namespace pingxi
