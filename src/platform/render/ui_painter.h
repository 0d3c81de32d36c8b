#pragma once

#include "platform/render/glyph_atlas.h"
#include "platform/render/rgba_image.h"
#include "platform/render/text_layout.h"
#include "platform/rotation.h"
#include "platform/ui/color.h"
#include "platform/ui/text.h"

#include <string>
#include <vector>

namespace pingxi {

struct Sprite;

// Paints widgets into an image: rectangles of colour, sprites and text.
// Places are in raster pixels: x to the right, rows from the top.
class UiPainter {
public:
    // A widget's rectangle on the screen: its lower-left corner and the two
    // sides from there, so that turned and mirrored widgets paint as they lie.
    struct Quad {
        Vec2 origin{0.0f};
        Vec2 across{0.0f}; // to the lower-right corner
        Vec2 up{0.0f};     // to the upper-left corner
    };

    // Text laid out in a box, ready to paint.
    struct PlacedText {
        std::u32string characters;
        std::vector<TextLine> lines;
        std::vector<Vec2> line_starts; // each line's pen position on its top
        int pixel_size = 0;
        FontMetrics metrics;
    };

    // Without an atlas, text is laid out empty and not painted.
    explicit UiPainter(GlyphAtlas* atlas) : atlas_(atlas) {}

    // Pixels painted lie inside the clip: columns left to right and rows top
    // to bottom, the second edge left out. Setting the target clears it.
    struct Clip {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };
    void set_target(RgbaImage& image);
    const Clip& clip() const { return clip_; }
    void set_clip(const Clip& clip) { clip_ = clip; }
    // Narrows the clip to the part of it that the quad covers.
    void clip_to(const Quad& quad);

    // The sprite stretched over the quad and tinted, or the plain colour
    // when there is no sprite; blended by alpha.
    void fill(const Quad& quad, const Sprite* sprite, const Color& tint);

    // Lines broken to the box's width; a box under a pixel wide or high lays out no lines.
    PlacedText place_text(const std::string& utf8, const Quad& quad, int pixel_size, Text::Alignment alignment);
    void paint_text(const PlacedText& text, const Color& color);
    // A thin upright bar after the last character, where typing goes on.
    void paint_caret(const PlacedText& text, const Color& color);

private:
    void fill_rectangle(int left, int top, int right, int bottom, std::uint32_t color);

    GlyphAtlas* atlas_;
    RgbaImage* image_ = nullptr;
    Clip clip_;
    std::vector<int> columns_; // an upright sprite's texel column of each pixel column, -1 off it
};

} // namespace pingxi
