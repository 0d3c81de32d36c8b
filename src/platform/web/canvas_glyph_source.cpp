#include "platform/web/canvas_glyph_source.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace pingxi {
namespace {

// Noto Sans CJK's ascender and line spacing, in ems: what the desktop's
// font library reads from the same face.
constexpr double ascender_em = 1.16;
constexpr double line_em = 1.448;

// The character's advance in pixels.
EM_JS(double, canvas_glyph_advance, (int codepoint, int pixel_size), {
    if (!Module.pingxiGlyphCanvas) {
        const canvas = new OffscreenCanvas(1, 1);
        Module.pingxiGlyphCanvas = canvas.getContext("2d", {willReadFrequently: true});
    }
    const context = Module.pingxiGlyphCanvas;
    context.font = pixel_size + 'px "Pingxi TC", "Noto Sans CJK TC", "Noto Sans TC", sans-serif';
    return context.measureText(String.fromCodePoint(codepoint)).width;
});

// Draws the character white on clear with its pen at (pen_x, baseline) and
// copies the coverage (alpha) of a width x height cell into `out`.
EM_JS(void, canvas_glyph_draw, (int codepoint, int pixel_size, int pen_x, int baseline, int width, int height, unsigned char* out), {
    const context = Module.pingxiGlyphCanvas;
    if (context.canvas.width < width || context.canvas.height < height) {
        context.canvas.width = Math.max(width, context.canvas.width);
        context.canvas.height = Math.max(height, context.canvas.height);
    }
    context.clearRect(0, 0, width, height);
    context.font = pixel_size + 'px "Pingxi TC", "Noto Sans CJK TC", "Noto Sans TC", sans-serif';
    context.fillStyle = "#fff";
    context.textBaseline = "alphabetic";
    context.fillText(String.fromCodePoint(codepoint), pen_x, baseline);
    const pixels = context.getImageData(0, 0, width, height).data;
    for (let i = 0, n = width * height; i < n; ++i)
        HEAPU8[out + i] = pixels[i * 4 + 3];
});

} // namespace

FontMetrics CanvasGlyphSource::metrics(int pixel_size)
{
    return {static_cast<int>(std::ceil(ascender_em * pixel_size)), static_cast<int>(std::ceil(line_em * pixel_size))};
}

GlyphBitmap CanvasGlyphSource::rasterize(char32_t codepoint, int pixel_size)
{
    GlyphBitmap glyph;
    if (pixel_size <= 0)
        return glyph;
    glyph.advance = static_cast<int>(std::lround(canvas_glyph_advance(static_cast<int>(codepoint), pixel_size)));
    // A cell with room for ink past the advance on either side and below the line.
    const FontMetrics line = metrics(pixel_size);
    const int pad = pixel_size / 2 + 1;
    const int width = glyph.advance + 2 * pad;
    const int height = line.line_height + pad;
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(width) * height);
    canvas_glyph_draw(static_cast<int>(codepoint), pixel_size, pad, line.ascent, width, height, cell.data());

    // The ink's box within the cell, as the desktop's glyphs are cut.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (cell[static_cast<std::size_t>(y) * width + x] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < left)
        return glyph; // a space, or nothing to draw
    glyph.width = right - left + 1;
    glyph.height = bottom - top + 1;
    glyph.left = left - pad;
    glyph.top = top;
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
    for (int y = 0; y < glyph.height; ++y)
        std::copy_n(cell.begin() + static_cast<std::ptrdiff_t>(top + y) * width + left, glyph.width,
            glyph.coverage.begin() + static_cast<std::ptrdiff_t>(y) * glyph.width);
    return glyph;
}

} // namespace pingxi
