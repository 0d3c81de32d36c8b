/*
 * Paints flat or pictured quads, text and the caret onto an image. set_target comes first, as it
 * gives the image and the clip that the drawing methods cut to; clip_to then narrows that clip for
 * what follows. An upright shape covers the pixels whose centres it holds, leaving out its right
 * and bottom edges, so neighbours that share an edge do not overlap. Text takes two steps:
 * place_text works out lines and positions, and paint_text or paint_caret draws from them.
 */
#include "platform/render/ui_painter.h"

#include "platform/ui/sprite.h"
#include "platform/utf8.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

namespace pingxi {

namespace {

// The first pixel whose centre lies at or past `edge`.
int first_pixel_at(float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); }

struct Bounds {
    Vec2 low;
    Vec2 high;
};

Bounds bounds_of(const UiPainter::Quad& quad)
{
    Bounds bounds{quad.origin, quad.origin};
    for (const Vec2& corner : {quad.origin + quad.across, quad.origin + quad.up, quad.origin + quad.across + quad.up}) {
        bounds.low = glm::min(bounds.low, corner);
        bounds.high = glm::max(bounds.high, corner);
    }
    return bounds;
}

} // namespace

// Call it again when the image is swapped or resized: the clip is taken from the size at this
// moment.
void UiPainter::set_target(RgbaImage& image)
{
    image_ = &image;
    clip_ = {0, 0, image.width, image.height};
}

// The clip can shrink here but not grow, and a turned quad clips by its bounding box. Edges at
// 10.4 and 20.6 keep pixels 10 to 20. A quad apart from the clip leaves an empty range, which the
// drawing loops pass over.
void UiPainter::clip_to(const Quad& quad)
{
    const auto [low, high] = bounds_of(quad);
    clip_.left = std::max(clip_.left, first_pixel_at(low.x));
    clip_.top = std::max(clip_.top, first_pixel_at(low.y));
    clip_.right = std::min(clip_.right, first_pixel_at(high.x));
    clip_.bottom = std::min(clip_.bottom, first_pixel_at(high.y));
}

void UiPainter::fill_rectangle(int left, int top, int right, int bottom, std::uint32_t color)
{
    left = std::max(left, clip_.left);
    top = std::max(top, clip_.top);
    right = std::min(right, clip_.right);
    bottom = std::min(bottom, clip_.bottom);
    const std::uint32_t alpha = alpha_of(color);
    if (alpha == 0)
        return;
    for (int row = top; row < bottom; ++row) {
        std::uint32_t* pixels = image_->pixels.data() + static_cast<std::size_t>(row) * image_->width;
        // Clipping can leave right below left. The max makes that an empty fill, and the branch
        // below tests for it because the count it passes on is unsigned.
        if (alpha == 255)
            std::fill(pixels + left, pixels + std::max(left, right), color | opaque_alpha);
        else if (right > left)
            blend_run(pixels + left, static_cast<std::size_t>(right - left), color, alpha);
    }
}

void UiPainter::fill(const Quad& quad, const Sprite* sprite, const Color& tint)
{
    const std::uint32_t tint_packed = pack_color(tint);
    if (alpha_of(tint_packed) == 0)
        return;
    // A picture with fewer texels than its size promises counts as none, and the quad gets the
    // plain tint; so the lookups below stay within rgba.
    const bool has_pixels = sprite && sprite->width > 0 && sprite->height > 0
        && sprite->rgba.size() >= static_cast<std::size_t>(sprite->width) * sprite->height;
    const bool upright = quad.across.y == 0.0f && quad.up.x == 0.0f && quad.across.x > 0.0f && quad.up.y < 0.0f;
    if (!has_pixels && upright) {
        fill_rectangle(first_pixel_at(quad.origin.x), first_pixel_at(quad.origin.y + quad.up.y),
            first_pixel_at(quad.origin.x + quad.across.x), first_pixel_at(quad.origin.y), tint_packed);
        return;
    }

    // Every pixel of the bounding box goes back through the quad's inverse
    // to a place (u, v) on the widget: u across, v up, each 0 to 1.
    const float determinant = quad.across.x * quad.up.y - quad.across.y * quad.up.x;
    // An edge-on quad has no area to fill, and the divisions below need a determinant other than
    // zero.
    if (std::fabs(determinant) < 1e-6f)
        return;
    const auto [low, high] = bounds_of(quad);
    const int left = std::max(first_pixel_at(low.x), clip_.left);
    const int right = std::min(first_pixel_at(high.x), clip_.right);
    const int top = std::max(first_pixel_at(low.y), clip_.top);
    const int bottom = std::min(first_pixel_at(high.y), clip_.bottom);
    // How far u and v move for one pixel to the right. With across (200, 0) and up (0, -100) the
    // determinant is -20000, and u grows by 0.005, a 200th of the width.
    const float du_dx = quad.up.y / determinant;
    const float dv_dx = -quad.across.y / determinant;
    const std::uint32_t tint_a = alpha_of(tint_packed);

    if (has_pixels && upright) {
        // Upright, each column's u is the same on every row, and v the same
        // along a row: the texel columns are worked out once, as the walk
        // below steps them, and each row is a copy through them.
        columns_.clear();
        float u = (left + 0.5f - quad.origin.x) * quad.up.y / determinant;
        // -1 marks a column outside the quad, and the min catches a product rounded up to the full
        // width. With 50 texels over 200 pixels, the pixel 100 from the left has u 0.5025 and
        // takes texel 25.
        for (int x = left; x < right; ++x, u += du_dx)
            columns_.push_back(u < 0.0f || u >= 1.0f ? -1 : std::min(static_cast<int>(u * sprite->width), sprite->width - 1));
        for (int row = top; row < bottom; ++row) {
            const float v = quad.across.x * (row + 0.5f - quad.origin.y) / determinant;
            if (v < 0.0f || v >= 1.0f)
                continue;
            // v runs up while texel rows run down. At v 0 the product is the full height, one row
            // too far, hence the min.
            const int sy = std::min(static_cast<int>((1.0f - v) * sprite->height), sprite->height - 1);
            const std::uint32_t* texels = sprite->rgba.data() + static_cast<std::size_t>(sy) * sprite->width;
            std::uint32_t* pixels = image_->pixels.data() + static_cast<std::size_t>(row) * image_->width;
            for (int x = left; x < right; ++x)
                if (const int column = columns_[x - left]; column >= 0)
                    lay_texel(pixels[x], texels[column], tint_packed);
        }
        return;
    }

    // For turned or mirrored quads. u and v start anew from the pixel's centre on each row, so the
    // errors of stepping do not add up down the quad.
    for (int row = top; row < bottom; ++row) {
        const Vec2 start = Vec2{left + 0.5f, row + 0.5f} - quad.origin;
        float u = (start.x * quad.up.y - start.y * quad.up.x) / determinant;
        float v = (quad.across.x * start.y - quad.across.y * start.x) / determinant;
        std::uint32_t* pixels = image_->pixels.data() + static_cast<std::size_t>(row) * image_->width;
        for (int x = left; x < right; ++x, u += du_dx, v += dv_dx) {
            if (u < 0.0f || u >= 1.0f || v < 0.0f || v >= 1.0f)
                continue;
            if (!has_pixels) {
                pixels[x] = blend_over(pixels[x], tint_packed, tint_a);
                continue;
            }
            const int sx = std::min(static_cast<int>(u * sprite->width), sprite->width - 1);
            const int sy = std::min(static_cast<int>((1.0f - v) * sprite->height), sprite->height - 1);
            lay_texel(pixels[x], sprite->rgba[static_cast<std::size_t>(sy) * sprite->width + sx], tint_packed);
        }
    }
}

UiPainter::PlacedText UiPainter::place_text(const std::string& utf8, const Quad& quad, int pixel_size, Text::Alignment alignment)
{
    PlacedText placed;
    const auto [low, high] = bounds_of(quad);
    const Vec2 box = high - low;
    // A card turned edge-on has such a box; laid out without a width limit,
    // its text would spill over the face in front of it.
    if (!atlas_ || pixel_size <= 0 || box.x < 1.0f || box.y < 1.0f)
        return placed;
    placed.pixel_size = pixel_size;
    placed.metrics = atlas_->metrics(pixel_size);
    placed.characters = utf8::decode(utf8);

    auto advance = [&](char32_t c) { return atlas_->glyph(c, pixel_size).advance; };
    // The box is at least 1 wide here, so the floor does not give 0, which break_lines would take
    // as no limit.
    placed.lines = break_lines(placed.characters, static_cast<int>(std::floor(box.x)), advance);

    const bool centred_across = alignment == Text::Alignment::upper_center || alignment == Text::Alignment::middle_center;
    const bool centred_up = alignment == Text::Alignment::middle_left || alignment == Text::Alignment::middle_center;
    const float block = static_cast<float>(placed.metrics.line_height) * placed.lines.size();
    // A centred block taller than the box starts above it: 60 pixels in a box of 40 begin 10
    // higher.
    float top = centred_up ? low.y + (box.y - block) * 0.5f : low.y;
    for (const TextLine& line : placed.lines) {
        const float x = centred_across ? low.x + (box.x - line.width) * 0.5f : low.x;
        placed.line_starts.push_back({std::round(x), std::round(top)});
        top += placed.metrics.line_height;
    }
    return placed;
}

void UiPainter::paint_text(const PlacedText& text, const Color& color)
{
    const std::uint32_t packed = pack_color(color);
    const std::uint32_t color_alpha = alpha_of(packed);
    if (!atlas_ || color_alpha == 0)
        return;
    for (std::size_t l = 0; l < text.lines.size(); ++l) {
        const TextLine& line = text.lines[l];
        int pen = static_cast<int>(text.line_starts[l].x);
        const int line_top = static_cast<int>(text.line_starts[l].y);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const GlyphAtlas::Glyph glyph = atlas_->glyph(text.characters[i], text.pixel_size);
            const int x0 = pen + glyph.left;
            const int y0 = line_top + glyph.top;
            // The glyph's columns that the clip lets through: a glyph at x -3 with the clip at 0
            // starts at its column 3. The text's own box does not cut it.
            const int first_col = std::max(0, clip_.left - x0);
            const int last_col = std::min(glyph.width, clip_.right - x0);
            for (int gy = std::max(0, clip_.top - y0); gy < glyph.height && y0 + gy < clip_.bottom; ++gy) {
                const std::uint8_t* coverage = atlas_->row(glyph.y + gy) + glyph.x;
                std::uint32_t* pixels = image_->pixels.data() + static_cast<std::size_t>(y0 + gy) * image_->width + x0;
                // Coverage scales the colour's alpha: 128 and 128 give 64, about a quarter.
                for (int gx = first_col; gx < last_col; ++gx)
                    if (coverage[gx] != 0)
                        pixels[gx] = blend_over(pixels[gx], packed, scale_byte(coverage[gx], color_alpha));
            }
            pen += glyph.advance;
        }
    }
}

void UiPainter::paint_caret(const PlacedText& text, const Color& color)
{
    // break_lines returns one line even for empty text, so an empty field still gets its caret; no
    // lines means that place_text gave up early.
    if (text.lines.empty())
        return;
    const Vec2 start = text.line_starts.back();
    const int x = static_cast<int>(start.x) + text.lines.back().width;
    // A twelfth of the text's size but at least one pixel: size 30 gives 2, size 10 gives 1.
    const int thickness = std::max(1, text.pixel_size / 12);
    fill_rectangle(x, static_cast<int>(start.y), x + thickness, static_cast<int>(start.y) + text.metrics.line_height, pack_color(color));
}

} // namespace pingxi
