#pragma once

#include "platform/render/rgba_image.h"

#include <string_view>
#include <vector>

namespace pingxi {

class ArtBook;
struct Sprite;

namespace keepsake {

inline constexpr int width = 1080;
inline constexpr int height = 1440;

// The picture a player keeps of the walk: an evening sky with lanterns, the
// photographs got as polaroids in two rows, and the walk's lines lettered by
// hand underneath.
RgbaImage picture(ArtBook& art, const std::vector<const Sprite*>& photographs, std::string_view missions, std::string_view walk);

// `sprite` laid over `image`, scaled into the box at (x, y) of the given
// size, its alpha kept.
void lay(RgbaImage& image, const Sprite& sprite, int x, int y, int box_width, int box_height);

} // namespace keepsake

} // namespace pingxi
