#pragma once

#include "app/art/Drawing.h"

#include <array>
#include <string_view>
#include <vector>

namespace pingxi::stages {

// The stage pictures of the find-the-difference puzzle, 480 x 360: places of
// the district, each drawn as it is and, for the puzzle, with a few small
// things changed, which a player standing there finds.
inline constexpr int width = 480;
inline constexpr int height = 360;
inline constexpr int count = 5;
// Every pixel a change touches lies within this many pixels of the change's
// centre, so that a square tap target of twice this side covers it.
inline constexpr float reach = 30.0f;

enum class Look { as_it_is, changed };

struct Stage {
    std::string_view name; // the picture's name in the art book
    Drawing (*draw)(Look look);
    std::vector<Point> differences; // the changes' centres, in pixels from the top-left
};

// In the puzzle's order: the old street under the rail bridge, Jingtong
// station, Shifen waterfall, the Jing'an suspension bridge and the rail line
// through Shifen's old street.
const std::array<Stage, count>& all();

} // namespace pingxi::stages
