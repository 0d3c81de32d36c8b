#pragma once

#include "platform/render/glyph_source.h"

namespace pingxi::testing {

// A font whose every character is a solid square, with an advance of one
// size: lettering is then easy to measure.
class BoxGlyphs : public GlyphSource {
public:
    FontMetrics metrics(int pixel_size) override { return {pixel_size * 4 / 5, pixel_size * 6 / 5}; }
    GlyphBitmap rasterize(char32_t, int pixel_size) override
    {
        const int side = pixel_size * 3 / 4;
        ++rasterized;
        return {side, side, pixel_size / 8, pixel_size / 8, pixel_size,
            std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side, 255)};
    }

    int rasterized = 0;
};

} // namespace pingxi::testing
