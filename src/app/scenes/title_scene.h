#pragma once

#include "app/scenes/scene_context.h"

namespace pingxi {

class World;

// Scene 0, the title: the game's name over a photograph of the district, and
// a start button that goes to the map through the loading screen.
void build_title_scene(World& world, const SceneContext& context);

} // namespace pingxi
