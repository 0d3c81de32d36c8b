/*
 * Makes pictures of scenery's sky lantern with text from a font written on it: one lantern alone
 * on a small Drawing, or four over a street. The lantern is drawn before its text, because the
 * paper would otherwise cover the writing.
 */
#include "app/art/lanterns.h"

#include "app/art/photographs.h"
#include "app/art/scenery.h"
#include "platform/render/glyph_source.h"
#include "platform/render/text_layout.h"
#include "platform/utf8.h"

namespace pingxi::lanterns {

using namespace scenery;

namespace {

constexpr Color paper_ink{0.36f, 0.10f, 0.06f, 1.0f};

// One character centred on `centre`, in the lantern's brush.
void letter(Drawing& d, GlyphSource& font, std::string_view text, Point centre, int pixel_size)
{
    const FontMetrics metrics = font.metrics(pixel_size);
    // Sums the advances of all the codepoints at this pixel size; half the sum, taken off
    // centre.x, puts the middle of the text there.
    float advance = 0.0f;
    for (char32_t codepoint : utf8::decode(text))
        advance += static_cast<float>(font.rasterize(codepoint, pixel_size).advance);
    d.handwrite(font, text, {centre.x - advance * 0.5f, centre.y - static_cast<float>(metrics.line_height) * 0.5f}, pixel_size,
        paper_ink, 0.0f);
}

} // namespace

Drawing sky_lantern(GlyphSource& font, std::string_view part, std::string_view note)
{
    Drawing d(width, height);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // 172 pixels high about y = 104, so the body runs from 18 to 190 and the mouth, which hangs a
    // little lower, still ends inside the 200.
    scenery::sky_lantern(d, {w * 0.5f, h * 0.52f}, h * 0.86f, Glow::left_out);
    letter(d, font, part, {w * 0.5f, h * 0.44f}, 68);
    if (!note.empty())
        letter(d, font, note, {w * 0.5f, h * 0.71f}, 44);
    return d;
}

Drawing cafe_name_photo(GlyphSource& font)
{
    const float w = static_cast<float>(photographs::width);
    const float h = static_cast<float>(photographs::height);
    Drawing d(photographs::width, photographs::height);
    const float horizon = h * 0.62f;
    sky(d, horizon);
    hills(d, horizon);
    shop_houses(d, -w * 0.05f, w * 1.05f, h * 0.95f, h * 0.30f);
    const std::string_view name[] = {"碳", "場", "咖", "啡"};
    for (int i = 0; i < 4; ++i) {
        const Point centre{w * (0.2f + 0.2f * static_cast<float>(i)), h * (0.30f + 0.06f * static_cast<float>(i % 2))};
        // The qualifier matters: the plain name would find this namespace's own sky_lantern, which
        // takes other arguments.
        scenery::sky_lantern(d, centre, h * 0.26f);
        letter(d, font, name[i], {centre.x, centre.y - h * 0.02f}, 40);
    }
    vignette(d);
    return d;
}

} // namespace pingxi::lanterns
