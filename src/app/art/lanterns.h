#pragma once

#include "app/art/Drawing.h"

#include <string_view>

namespace pingxi {
class GlyphSource;
}

namespace pingxi::lanterns {

// A skylight puzzle lantern, 160 x 200, with a part of a character on it.
inline constexpr int width = 160;
inline constexpr int height = 200;

// `part` is the character written on the paper; `note`, if any, a small mark
// under it (the slot of a part that two characters share).
Drawing sky_lantern(GlyphSource& font, std::string_view part, std::string_view note);
// The third Pingxi photograph: four lanterns over the old street, each with
// one character of the cafe's name.
Drawing cafe_name_photo(GlyphSource& font);

} // namespace pingxi::lanterns
