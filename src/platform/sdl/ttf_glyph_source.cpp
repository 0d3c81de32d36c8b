/*
 * Opens one face of a font file through SDL_ttf and turns its characters into coverage bitmaps
 * trimmed to their ink. Opening searches the file's faces for the family name and keeps the first
 * match. Measuring and drawing share that one open font, so both set its size before they use it.
 * A live source holds the font and one start of the library, and its destructor returns them in
 * that order.
 */
#include "platform/sdl/ttf_glyph_source.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <system_error>

namespace pingxi {

namespace {
// The size a face is opened at before it is first asked for one.
constexpr int opening_size = 32;
} // namespace

std::unique_ptr<TtfGlyphSource> TtfGlyphSource::open(const std::filesystem::path& file, std::string_view family, std::string& error)
{
    std::error_code missing;
    // With the error code passed in, a path that cannot be examined counts as no file instead of
    // throwing.
    if (!std::filesystem::is_regular_file(file, missing)) {
        error = "no font file at " + file.string();
        return nullptr;
    }
    if (TTF_Init() != 0) {
        error = std::string("cannot start the font library: ") + TTF_GetError();
        return nullptr;
    }
    TTF_Font* first = TTF_OpenFontIndex(file.c_str(), opening_size, 0);
    if (!first) {
        error = "cannot read the font " + file.string() + ": " + TTF_GetError();
        TTF_Quit();
        return nullptr;
    }
    // Face 0 is opened only to learn how many faces the file holds; the loop below opens it again
    // to compare its name.
    const long faces = TTF_FontFaces(first);
    TTF_CloseFont(first);
    for (long index = 0; index < faces; ++index) {
        TTF_Font* font = TTF_OpenFontIndex(file.c_str(), opening_size, index);
        // A face that cannot be opened is passed over, so the others can still match.
        if (!font)
            continue;
        const char* name = TTF_FontFaceFamilyName(font);
        // The new source takes over both the font and the TTF_Init above, so neither is released
        // on this path.
        if (name && family == name)
            return std::unique_ptr<TtfGlyphSource>(new TtfGlyphSource(font));
        TTF_CloseFont(font);
    }
    error = "the font " + file.string() + " has no face of the family " + std::string(family);
    TTF_Quit();
    return nullptr;
}

TtfGlyphSource::~TtfGlyphSource()
{
    TTF_CloseFont(font_);
    TTF_Quit();
}

void TtfGlyphSource::use_size(int pixel_size)
{
    // The size is recorded only once it is set, so a failed change is tried again at the next
    // call. It starts at 0, so even a first request for the opening size goes through.
    if (pixel_size != size_ && TTF_SetFontSize(font_, pixel_size) == 0)
        size_ = pixel_size;
}

FontMetrics TtfGlyphSource::metrics(int pixel_size)
{
    use_size(pixel_size);
    return {TTF_FontAscent(font_), TTF_FontLineSkip(font_)};
}

GlyphBitmap TtfGlyphSource::rasterize(char32_t codepoint, int pixel_size)
{
    use_size(pixel_size);
    GlyphBitmap glyph;
    int min_x = 0, max_x = 0, min_y = 0, max_y = 0, advance = 0;
    if (TTF_GlyphMetrics32(font_, codepoint, &min_x, &max_x, &min_y, &max_y, &advance) != 0)
        return glyph;
    // Set before anything is drawn, so that a space still moves the pen.
    glyph.advance = advance;

    SDL_Surface* drawn = TTF_RenderGlyph32_Blended(font_, codepoint, SDL_Color{255, 255, 255, 255});
    if (!drawn)
        return glyph; // a space, or nothing to draw
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(drawn);
    if (!surface)
        return glyph;

    // The ink's box within the drawn cell, whose top is the line's top and
    // whose left lies at the pen, or before it by a negative bearing.
    auto coverage_at = [&](int x, int y) {
        // Rows are stepped by pitch, in bytes, because SDL may pad a row beyond its pixels.
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        // The glyph is drawn in white, so its shape lies in the alpha, the top byte of an ARGB8888
        // pixel.
        return static_cast<std::uint8_t>(reinterpret_cast<const std::uint32_t*>(row)[x] >> 24);
    };
    // The box starts inside out, so a cell without ink leaves right at -1 and fails the test
    // below.
    int left = surface->w, right = -1, top = surface->h, bottom = -1;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            if (coverage_at(x, y) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right >= left) {
        // Both edges are inclusive: ink in columns 3 to 9 is 7 wide.
        glyph.width = right - left + 1;
        glyph.height = bottom - top + 1;
        // With min_x -2 the cell begins 2 pixels before the pen, so ink in column 0 gets left -2.
        // With min_x 3 nothing is subtracted.
        glyph.left = left - std::max(0, -min_x);
        glyph.top = top;
        glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x)
                glyph.coverage[static_cast<std::size_t>(y) * glyph.width + x] = coverage_at(left + x, top + y);
    }
    SDL_FreeSurface(surface);
    return glyph;
}

} // namespace pingxi
