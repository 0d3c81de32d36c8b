#pragma once

#include "platform/render/glyph_source.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace pingxi {

// Keeps every character drawn so far in one coverage plane, so that a line
// of text costs a lookup per character rather than a trip to the font. When
// the plane is full it starts again empty: the characters of one frame are
// few, and they come back on the next call.
class GlyphAtlas {
public:
    struct Glyph {
        int x = 0; // where its ink lies in the plane
        int y = 0;
        int width = 0;
        int height = 0;
        int left = 0; // where the ink goes from the pen, as in GlyphBitmap
        int top = 0;
        int advance = 0;
    };

    explicit GlyphAtlas(GlyphSource& source, int side = 2048);

    // Valid until the next call: a full plane is cleared.
    Glyph glyph(char32_t codepoint, int pixel_size);
    FontMetrics metrics(int pixel_size);

    int side() const { return side_; }
    const std::uint8_t* row(int y) const { return plane_.data() + static_cast<std::size_t>(y) * side_; }

private:
    bool place(int width, int height, int& x, int& y);
    void clear();

    GlyphSource& source_;
    int side_;
    std::vector<std::uint8_t> plane_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::unordered_map<int, FontMetrics> metrics_;
    // Shelf packing: glyphs fill a row of the plane left to right; the next
    // shelf begins under the tallest of them.
    int shelf_x_ = 0;
    int shelf_y_ = 0;
    int shelf_height_ = 0;
};

} // namespace pingxi
