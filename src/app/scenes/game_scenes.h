#pragma once

#include "app/scenes/scene_context.h"

namespace pingxi {

// The scenes by number, as scene changes name them.
namespace scene_number {
inline constexpr int title = 0;
inline constexpr int map = 1;
inline constexpr int loading = 2;
} // namespace scene_number

// Adds "Title" (0), "Map" (1) and "Loading" (2) to the context's loader.
void add_game_scenes(const SceneContext& context);

} // namespace pingxi
