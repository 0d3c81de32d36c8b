#pragma once

#include "app/art/Drawing.h"

namespace pingxi::photographs {

// The pictures of the album and the chat, 480 x 360.
inline constexpr int width = 480;
inline constexpr int height = 360;

// The clue sent in the first tutorial: the old street where the rail line
// crosses it, a shop sign with a strange mark, a lantern above.
Drawing clue_old_street();
// The tutorial photograph: a sky lantern rising over the rail line at dusk.
Drawing lantern_over_rail();
// The first Pingxi photograph: the lantern by the edge of the station platform.
Drawing lantern_by_platform();
// The second Pingxi photograph: the miners' water pipes along a stone wall.
Drawing water_pipe_wall();
// What an album slot shows before its photograph is got.
Drawing locked();

} // namespace pingxi::photographs
