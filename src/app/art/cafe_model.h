#pragma once

#include "app/art/Drawing.h"
#include "platform/rotation.h"
#include "platform/ui/color.h"

#include <string>
#include <vector>

namespace pingxi::cafe_model {

// The cafe of the fourth Pingxi mission, an old miners' bath house, as
// boxes in metres: the front faces -z and stands at z = 50, the ground at
// y = 0, so that a camera at (0, 30, 0) tilted 10 degrees down sees it all.
struct Block {
    Vec3 centre;
    Vec3 size;
    Color color;
};
std::vector<Block> building();

// A letter hidden on the front: its name, where it stands, and its strokes
// around that place. Its box (for the puzzle camera's touch) is `size`.
struct Letter {
    std::string name;
    Vec3 at;
    Vec3 size;
    std::vector<Block> strokes;
};
std::vector<Letter> letters();

// The fourth Pingxi photograph: the cafe's front at dusk.
Drawing front_photo();

} // namespace pingxi::cafe_model
