#pragma once

#include <cstdint>
#include <vector>

namespace pingxi {

struct FontMetrics {
    int ascent = 0;      // from a line's top to its baseline
    int line_height = 0; // from one line's top to the next
};

// One character drawn at one size: its ink as coverage (0 to 255), row by
// row from the top, placed from the pen's position on the line's top.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<std::uint8_t> coverage;
};

// Where the renderer gets its characters: a font, opened by the desktop
// adapter. Kept apart so that the renderer needs no font library.
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    virtual FontMetrics metrics(int pixel_size) = 0;
    virtual GlyphBitmap rasterize(char32_t codepoint, int pixel_size) = 0;
};

} // namespace pingxi
