#pragma once

#include <vector>

namespace pingxi {

class SceneObject;
class World;

// A tap on a tile of a tile-rotation puzzle: the tile turns a quarter turn
// (-90 degrees about its local z) over 0.1 s, and its state, the quarter
// turns given modulo 4, counts on at once. `number` is 1-based, as the tile
// buttons give it. A tap on a tile still turning adds a quarter turn to the
// running one's end, so the picture ends where the state says. False when
// nothing turned: a number with no tile behind it (said in the log).
bool turn_tile(World& world, const std::vector<SceneObject*>& tiles, std::vector<int>& states, int number);

} // namespace pingxi
