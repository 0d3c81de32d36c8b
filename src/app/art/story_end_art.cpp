/*
 * Draws still pictures, nearly all from plain shapes: photographs of places, a sign with its
 * separate letter plates, and a pin marker with a bicycle. `pieces` lists them with their sizes
 * and a function that needs no arguments, and all() hands that table out, so a caller can go
 * through the entries without knowing which is which. letter_strokes gives the plates and the
 * photographed sign the same letters. station_board stays outside the table, as it needs a font
 * passed in.
 */
#include "app/art/story_end_art.h"

#include "app/art/photographs.h"
#include "app/art/scenery.h"

#include <array>
#include <cmath>
#include <numbers>

namespace pingxi::story_end_art {

namespace {

using namespace scenery;

constexpr float w = static_cast<float>(photographs::width);
constexpr float h = static_cast<float>(photographs::height);
constexpr Color sign_plate{0.95f, 0.55f, 0.24f, 1.0f};
constexpr Color sign_ink{0.20f, 0.12f, 0.10f, 1.0f};
constexpr Color mailbox_green{0.18f, 0.48f, 0.30f, 1.0f};
constexpr int pw = photographs::width;
constexpr int ph = photographs::height;
constexpr int sign_width = 480;
constexpr int sign_height = 200;
constexpr int plate_size = 160;
constexpr int bike_width = 128;
constexpr int bike_height = 160;

// Points of an arc about `centre`, from `from` to `to` radians (0 is +x, y down).
std::vector<Point> arc(Point centre, float rx, float ry, float from, float to, int steps)
{
    // Gives steps + 1 points, both ends included. `steps` must be above zero, as it divides. Since
    // y points down, going from -pi/2 to pi/2 runs from the top over the right side to the bottom.
    std::vector<Point> points;
    for (int i = 0; i <= steps; ++i) {
        const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        points.push_back({centre.x + rx * std::cos(t), centre.y + ry * std::sin(t)});
    }
    return points;
}

Drawing guest_house()
{
    Drawing d(photographs::width, photographs::height);
    const float horizon = h * 0.60f;
    sky(d, horizon);
    hills(d, horizon);
    // A two-storey wooden guest house with a lit window on each floor.
    d.rect({w * 0.18f, h * 0.30f}, {w * 0.82f, h * 0.92f}, palette::plaster);
    d.polygon({{w * 0.12f, h * 0.32f}, {w * 0.50f, h * 0.12f}, {w * 0.88f, h * 0.32f}}, palette::roof);
    d.rect({w * 0.18f, h * 0.58f}, {w * 0.82f, h * 0.61f}, palette::wood);
    for (float y : {h * 0.38f, h * 0.68f})
        for (float x : {w * 0.26f, w * 0.62f})
            d.rect({x, y}, {x + w * 0.12f, y + h * 0.14f}, palette::lantern_top);
    d.rect({w * 0.45f, h * 0.70f}, {w * 0.55f, h * 0.92f}, palette::wood);
    vignette(d);
    return d;
}

Drawing studio_loom()
{
    Drawing d(photographs::width, photographs::height, Color{0.36f, 0.28f, 0.24f, 1.0f});
    // Light falls through the open skylight onto the loom.
    d.polygon({{w * 0.38f, 0}, {w * 0.62f, 0}, {w * 0.80f, h}, {w * 0.20f, h}}, Color{0.98f, 0.90f, 0.70f, 0.35f});
    d.rect({w * 0.22f, h * 0.40f}, {w * 0.78f, h * 0.46f}, palette::wood);
    d.rect({w * 0.22f, h * 0.78f}, {w * 0.78f, h * 0.84f}, palette::wood);
    for (int i = 0; i < 14; ++i) {
        // The threads run from 0.25 to 0.25 + 13 * 0.04 = 0.77 of the width, the very span of the
        // cloth, which is drawn later and hides their lower half; change the two together.
        const float x = w * (0.25f + 0.04f * static_cast<float>(i));
        d.line({x, h * 0.46f}, {x, h * 0.78f}, 2.0f, palette::paper);
    }
    // A half-woven cloth in the studio's indigo.
    d.rect({w * 0.25f, h * 0.62f}, {w * 0.77f, h * 0.78f}, Color{0.20f, 0.28f, 0.52f, 1.0f});
    vignette(d);
    return d;
}

Drawing mailbox()
{
    Drawing d(photographs::width, photographs::height);
    const float horizon = h * 0.55f;
    sky(d, horizon);
    hills(d, horizon);
    d.rect({0, h * 0.80f}, {w, h}, palette::ballast);
    // Taiwan's green post box on its foot, a letter in its slot.
    d.rect({w * 0.46f, h * 0.62f}, {w * 0.54f, h * 0.86f}, palette::roof);
    d.rounded_rect({w * 0.36f, h * 0.26f}, {w * 0.64f, h * 0.64f}, 20.0f, mailbox_green);
    d.rect({w * 0.40f, h * 0.36f}, {w * 0.60f, h * 0.39f}, palette::roof);
    // Drawn after the slot and across its upper edge, so that the letter seems to stick out of it.
    d.rect({w * 0.44f, h * 0.31f}, {w * 0.58f, h * 0.37f}, palette::paper);
    sky_lantern(d, {w * 0.20f, h * 0.22f}, h * 0.14f);
    sky_lantern(d, {w * 0.28f, h * 0.12f}, h * 0.08f);
    vignette(d);
    return d;
}

void letter_strokes(Drawing& d, char letter, Point min, float size, float thickness, Color ink)
{
    // Letters are laid out on a unit square, which this scales by `size` and moves to `min`; one
    // set of strokes serves the plates at 144 pixels and the photograph at 57.6. `thickness` isn't
    // scaled, so each caller picks its own.
    auto at = [&](float x, float y) { return Point{min.x + x * size, min.y + y * size}; };
    switch (letter) {
    case 'Z':
        d.polyline({at(0.2f, 0.2f), at(0.8f, 0.2f), at(0.2f, 0.8f), at(0.8f, 0.8f)}, thickness, ink);
        break;
    case 'D': {
        d.line(at(0.25f, 0.18f), at(0.25f, 0.82f), thickness, ink);
        // The half ellipse runs from (0.42, 0.18) round x = 0.76 to (0.42, 0.82). The two points
        // added at its ends join it to the stem at x = 0.25, and their heights have to match the
        // stem's ends.
        std::vector<Point> bow = arc(at(0.42f, 0.5f), size * 0.34f, size * 0.32f, -std::numbers::pi_v<float> / 2.0f,
            std::numbers::pi_v<float> / 2.0f, 16);
        bow.insert(bow.begin(), at(0.25f, 0.18f));
        bow.push_back(at(0.25f, 0.82f));
        d.polyline(bow, thickness, ink);
        break;
    }
    case 'A':
        d.polyline({at(0.18f, 0.82f), at(0.5f, 0.16f), at(0.82f, 0.82f)}, thickness, ink);
        d.line(at(0.32f, 0.58f), at(0.68f, 0.58f), thickness, ink);
        break;
    // Takes every other character too, so a new letter needs a case of its own before it can be
    // drawn.
    default: // 'Y'
        d.polyline({at(0.2f, 0.18f), at(0.5f, 0.5f), at(0.8f, 0.18f)}, thickness, ink);
        d.line(at(0.5f, 0.5f), at(0.5f, 0.84f), thickness, ink);
        break;
    }
}

// The board's four slots hold the letters, which stand before it; the lit
// board glows round them.
Drawing cafe_sign(bool lit)
{
    Drawing d(sign_width, sign_height, Color::clear());
    const Color board = lit ? Color{0.99f, 0.86f, 0.52f, 1.0f} : Color{0.30f, 0.22f, 0.18f, 1.0f};
    // The light goes down first, so the board covers its middle and it shows only around the
    // frame.
    if (lit)
        glow(d, {sign_width * 0.5f, sign_height * 0.5f}, sign_height * 0.9f, Color{1.0f, 0.80f, 0.40f, 0.5f});
    d.rounded_rect({10, 20}, {sign_width - 10.0f, sign_height - 20.0f}, 18.0f, palette::wood);
    d.rounded_rect({22, 32}, {sign_width - 22.0f, sign_height - 32.0f}, 12.0f, board);
    const Color slot = lit ? Color{1.0f, 0.95f, 0.80f, 1.0f} : Color{0.45f, 0.36f, 0.30f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        const float x = 80.0f + 106.7f * static_cast<float>(i);
        d.ring({x, sign_height * 0.5f}, 44.0f, 4.0f, slot);
    }
    return d;
}

Drawing cafe_photograph()
{
    Drawing d(photographs::width, photographs::height);
    const float horizon = h * 0.60f;
    sky(d, horizon);
    shop_houses(d, -w * 0.05f, w * 1.05f, h * 0.95f, h * 0.45f);
    // The lit sign over the cafe's door, drawn again at the photograph's scale.
    d.rounded_rect({w * 0.22f, h * 0.20f}, {w * 0.78f, h * 0.44f}, 10.0f, palette::wood);
    d.rounded_rect({w * 0.24f, h * 0.22f}, {w * 0.76f, h * 0.42f}, 8.0f, Color{0.99f, 0.86f, 0.52f, 1.0f});
    const char letters[] = {'Z', 'D', 'A', 'Y'};
    for (int i = 0; i < 4; ++i)
        letter_strokes(d, letters[i], {w * (0.26f + 0.12f * static_cast<float>(i)), h * 0.22f}, w * 0.12f, 6.0f, sign_ink);
    vignette(d);
    return d;
}

Drawing plate_with(char letter)
{
    constexpr float size = 160.0f;
    Drawing d(plate_size, plate_size, Color::clear());
    d.rounded_rect({6, 6}, {size - 6, size - 6}, 18.0f, sign_plate);
    d.rounded_rect({14, 14}, {size - 14, size - 14}, 12.0f, Color{0.99f, 0.80f, 0.52f, 1.0f});
    // The margin of 8 and a size of 144 bring the strokes' centre lines to between 31 and 129;
    // half the thickness, 10, still leaves room before the inner face ends at 14 and 146.
    letter_strokes(d, letter, {8, 8}, size - 16, 20.0f, sign_ink);
    // A notch on the plate's top edge shows which way is up.
    d.circle({size * 0.5f, 10.0f}, 6.0f, sign_ink);
    return d;
}

Drawing bike_marker()
{
    constexpr float mw = 128.0f;
    Drawing d(bike_width, bike_height, Color::clear());
    const Color body{0.98f, 0.78f, 0.18f, 1.0f};
    d.circle({mw * 0.5f, mw * 0.5f}, mw * 0.46f, body);
    // The triangle's flat top at y = 110 lies inside the yellow disc, whose lowest point is about
    // 123, so the two read as one pin with its tip at (64, 156). The paper disc has to come after,
    // as it reaches down to about 113.
    d.polygon({{mw * 0.30f, mw * 0.86f}, {mw * 0.70f, mw * 0.86f}, {mw * 0.5f, 156.0f}}, body);
    d.circle({mw * 0.5f, mw * 0.5f}, mw * 0.38f, palette::paper);
    // A bicycle: two wheels, a frame and a saddle.
    const Color ink = palette::ink;
    d.ring({mw * 0.30f, mw * 0.60f}, mw * 0.13f, 5.0f, ink);
    d.ring({mw * 0.70f, mw * 0.60f}, mw * 0.13f, 5.0f, ink);
    d.polyline({{mw * 0.30f, mw * 0.60f}, {mw * 0.44f, mw * 0.38f}, {mw * 0.62f, mw * 0.38f}, {mw * 0.70f, mw * 0.60f}}, 5.0f, ink);
    d.polyline({{mw * 0.44f, mw * 0.38f}, {mw * 0.52f, mw * 0.60f}, {mw * 0.62f, mw * 0.38f}}, 5.0f, ink);
    d.line({mw * 0.40f, mw * 0.32f}, {mw * 0.50f, mw * 0.32f}, 6.0f, ink);
    return d;
}

// The sizes repeat what each function gives its Drawing and have to agree with it. Lambdas without
// captures can turn into plain function pointers, which lets plate_with and cafe_sign sit here
// with their argument already chosen. The count of 11 must grow with a new row.
constexpr std::array<Piece, 11> pieces = {{
    {photo_guest_house, pw, ph, guest_house},
    {photo_studio_loom, pw, ph, studio_loom},
    {photo_mailbox, pw, ph, mailbox},
    {photo_cafe_sign, pw, ph, cafe_photograph},
    {sign_letter_z, plate_size, plate_size, [] { return plate_with('Z'); }},
    {sign_letter_d, plate_size, plate_size, [] { return plate_with('D'); }},
    {sign_letter_a, plate_size, plate_size, [] { return plate_with('A'); }},
    {sign_letter_y, plate_size, plate_size, [] { return plate_with('Y'); }},
    {cafe_sign_board, sign_width, sign_height, [] { return cafe_sign(false); }},
    {cafe_sign_lit, sign_width, sign_height, [] { return cafe_sign(true); }},
    {marker_bike, bike_width, bike_height, bike_marker},
}};

} // namespace

std::span<const Piece> all() { return pieces; }

Drawing station_board(GlyphSource& font)
{
    using namespace scenery;
    Drawing d(photographs::width, photographs::height);
    const float horizon = h * 0.52f;
    sky(d, horizon);
    hills(d, horizon);
    rail_line(d, horizon, w * 0.70f);
    // The guest house's board beside the station's exit, its name painted
    // in cream on the wood; lantern smoke has darkened two of the four.
    d.rect({w * 0.10f, h * 0.30f}, {w * 0.12f, h * 0.80f}, palette::roof);
    d.rect({w * 0.44f, h * 0.30f}, {w * 0.46f, h * 0.80f}, palette::roof);
    d.rounded_rect({w * 0.06f, h * 0.22f}, {w * 0.50f, h * 0.46f}, 8.0f, palette::wood);
    d.rounded_rect({w * 0.075f, h * 0.24f}, {w * 0.485f, h * 0.44f}, 6.0f, Color{0.44f, 0.28f, 0.18f, 1.0f});
    constexpr std::string_view name[] = {"明", "通", "雅", "舍"};
    constexpr int size = 44;
    for (int i = 0; i < 4; ++i) {
        // The four 44-pixel cells start at 45.6, 92.6, 139.7 and 186.7, the last ending near 231,
        // just inside the inner board's edge at 232.8. Writing one character at a time gives the
        // smudge below an exact x.
        const float x = w * (0.095f + 0.098f * static_cast<float>(i));
        d.handwrite(font, name[i], {x, h * 0.255f}, size, palette::paper, 0.0f);
        // Picks the second and fourth. The ellipse comes after its character and is only 0.55
        // opaque, so the writing still shows faintly.
        if (i % 2 == 1)
            d.ellipse({x + size * 0.5f, h * 0.33f}, size * 0.55f, size * 0.45f, Color{0.10f, 0.08f, 0.07f, 0.55f});
    }
    sky_lantern(d, {w * 0.80f, h * 0.20f}, h * 0.16f);
    vignette(d);
    return d;
}

} // namespace pingxi::story_end_art
