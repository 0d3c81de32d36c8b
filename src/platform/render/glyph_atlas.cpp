/*
 * Looks characters up by code and size, and on a first request rasterizes them and copies their
 * ink into one square plane. Space is given out along shelves; when none is left, all placements
 * are forgotten and packing restarts at the top. Metrics are cached apart and survive that, as
 * they hold no plane positions.
 */
#include "platform/render/glyph_atlas.h"

#include <algorithm>
#include <cstring>

namespace pingxi {

GlyphAtlas::GlyphAtlas(GlyphSource& source, int side)
    : source_(source), side_(side), plane_(static_cast<std::size_t>(side) * side, 0)
{
}

FontMetrics GlyphAtlas::metrics(int pixel_size)
{
    auto found = metrics_.find(pixel_size);
    if (found == metrics_.end())
        found = metrics_.emplace(pixel_size, source_.metrics(pixel_size)).first;
    return found->second;
}

GlyphAtlas::Glyph GlyphAtlas::glyph(char32_t codepoint, int pixel_size)
{
    // The size fills the upper 32 bits and the character the lower, so one character at two sizes
    // makes two entries.
    const std::uint64_t key = (static_cast<std::uint64_t>(pixel_size) << 32) | codepoint;
    if (auto found = glyphs_.find(key); found != glyphs_.end())
        return found->second;

    const GlyphBitmap bitmap = source_.rasterize(codepoint, pixel_size);
    Glyph glyph{0, 0, bitmap.width, bitmap.height, bitmap.left, bitmap.top, bitmap.advance};
    // Also checks that the bitmap holds width times height bytes, since the copy below reads that
    // many.
    const bool has_ink = bitmap.width > 0 && bitmap.height > 0
        && bitmap.coverage.size() >= static_cast<std::size_t>(bitmap.width) * bitmap.height;
    if (!has_ink) {
        glyph.width = glyph.height = 0;
    } else if (!place(bitmap.width, bitmap.height, glyph.x, glyph.y)) {
        clear();
        if (!place(bitmap.width, bitmap.height, glyph.x, glyph.y))
            glyph.width = glyph.height = 0; // larger than the whole plane: advance only
    }
    for (int row = 0; row < glyph.height; ++row)
        std::memcpy(plane_.data() + static_cast<std::size_t>(glyph.y + row) * side_ + glyph.x,
            bitmap.coverage.data() + static_cast<std::size_t>(row) * bitmap.width, bitmap.width);
    // Glyphs without ink, such as spaces, are stored too, so the font is asked for them only once.
    glyphs_.emplace(key, glyph);
    return glyph;
}

bool GlyphAtlas::place(int width, int height, int& x, int& y)
{
    if (width > side_ || height > side_)
        return false;
    // On a plane 2048 wide, a glyph 12 wide at x 2040 would end at 2052, so it opens a new shelf
    // below the tallest glyph of this one.
    if (shelf_x_ + width > side_) {
        shelf_y_ += shelf_height_;
        shelf_x_ = 0;
        shelf_height_ = 0;
    }
    if (shelf_y_ + height > side_)
        return false;
    x = shelf_x_;
    y = shelf_y_;
    shelf_x_ += width;
    shelf_height_ = std::max(shelf_height_, height);
    return true;
}

void GlyphAtlas::clear()
{
    // The ink stays: each glyph placed again covers its own cells.
    glyphs_.clear();
    shelf_x_ = shelf_y_ = shelf_height_ = 0;
}

} // namespace pingxi
