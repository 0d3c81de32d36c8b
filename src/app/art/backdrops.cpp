/*
 * Paints six portrait scenes, each as a fresh Drawing made purely from shapes. A scene is built
 * from back to front, with the sky first and the vignette last, because each shape lies over what
 * was laid before it. Most positions are shares of the picture's width and height, but plain
 * numbers are pixels and do not follow a change of size. A table pairs each scene's name with its
 * function and all() gives out that table, so a scene is painted only when a caller invokes its
 * draw pointer, and again on every such call.
 */
#include "app/art/backdrops.h"

#include "app/art/scenery.h"

#include <array>
#include <cmath>

namespace pingxi::backdrops {

namespace {

using namespace scenery;

constexpr float w = static_cast<float>(width);
constexpr float h = static_cast<float>(height);
constexpr Color shade{0.0f, 0.0f, 0.0f, 0.22f};
constexpr Color window_light{0.98f, 0.78f, 0.45f, 1.0f};
constexpr Color stone{0.46f, 0.45f, 0.42f, 1.0f};
constexpr Color moss{0.30f, 0.40f, 0.28f, 1.0f};

// A two-storey shop house seen from the front between x0 and x1, its ground
// at `ground`: a lit shop front, an upper window, a tiled eave.
void shop_house(Drawing& d, float x0, float x1, float ground, float tall, Color wall)
{
    // y runs down, so the wall's top is `ground` minus `tall`. Sizing by shares of `tall` lets one
    // routine paint both a street front and a tiny distant house, though the eaves' overhangs stay
    // fixed in pixels.
    const float top = ground - tall;
    d.rect({x0, top}, {x1, ground}, wall);
    // The eave starts 10 pixels below the wall's top so that no gap opens between them. It rises
    // 12 percent of `tall` above it: a 500-pixel house gains 60.
    d.polygon({{x0 - 24.0f, top + 10.0f}, {x1 + 24.0f, top + 10.0f}, {x1 - 10.0f, top - tall * 0.12f}, {x0 + 10.0f, top - tall * 0.12f}},
        palette::roof);
    d.rect({x0 - 16.0f, ground - tall * 0.52f}, {x1 + 16.0f, ground - tall * 0.48f}, palette::roof);
    d.rect({x0 + (x1 - x0) * 0.10f, ground - tall * 0.44f}, {x1 - (x1 - x0) * 0.10f, ground}, window_light);
    for (float share : {0.18f, 0.58f})
        d.rect({x0 + (x1 - x0) * share, top + tall * 0.12f}, {x0 + (x1 - x0) * (share + 0.24f), top + tall * 0.36f}, palette::wood);
}

// Lanterns hanging on a string across the street.
void lantern_string(Drawing& d, float y, float sag, int count, float size)
{
    std::vector<Point> rope;
    for (int i = 0; i <= 20; ++i) {
        // 4t(1 - t) is 0 at both edges and 1 in the middle, so the string starts at `y` and is
        // lowest, at y + sag, halfway across. The lantern loop repeats this formula; change both
        // together or the lanterns leave the string.
        const float t = static_cast<float>(i) / 20.0f;
        rope.push_back({w * t, y + sag * 4.0f * t * (1.0f - t)});
    }
    d.polyline(rope, 4.0f, palette::roof);
    for (int i = 1; i <= count; ++i) {
        // Dividing by count + 1 spaces the lanterns evenly and keeps them off the picture's edges.
        // With six and a sag of 80, the first has t = 1/7, where the string has dropped about 39
        // pixels.
        const float t = static_cast<float>(i) / static_cast<float>(count + 1);
        const Point at{w * t, y + sag * 4.0f * t * (1.0f - t) + size * 0.6f};
        d.line({at.x, at.y - size * 0.6f}, {at.x, at.y - size * 0.45f}, 3.0f, palette::roof);
        glow(d, at, size * 1.1f, Color{1.0f, 0.55f, 0.30f, 0.25f});
        d.ellipse(at, size * 0.42f, size * 0.5f, Color{0.88f, 0.22f, 0.16f, 1.0f});
        d.rect({at.x - size * 0.2f, at.y - size * 0.55f}, {at.x + size * 0.2f, at.y - size * 0.45f}, palette::roof);
        d.rect({at.x - size * 0.2f, at.y + size * 0.45f}, {at.x + size * 0.2f, at.y + size * 0.55f}, palette::roof);
    }
}

void sleepers_across(Drawing& d, float top, float bottom)
{
    d.rect({0, top}, {w, bottom}, palette::ballast);
    // The row starts left of the picture and ends past its right edge. Sleepers 34 wide at a step
    // of 70 leave 36 of ballast between them.
    for (float x = -20.0f; x < w + 40.0f; x += 70.0f)
        d.rect({x, top + (bottom - top) * 0.15f}, {x + 34.0f, bottom - (bottom - top) * 0.1f}, palette::sleeper);
    d.rect({0, top + (bottom - top) * 0.28f}, {w, top + (bottom - top) * 0.36f}, palette::rail);
    d.rect({0, top + (bottom - top) * 0.66f}, {w, top + (bottom - top) * 0.74f}, palette::rail);
}

Drawing jingtong_street_drawing()
{
    Drawing d(width, height);
    const float horizon = h * 0.42f;
    sky(d, horizon);
    hills(d, horizon);
    for (int i = 0; i < 4; ++i) {
        // Houses 360 wide at a step of 400 leave gaps of 40. The last runs from 1140 to 1500, past
        // the 1440 edge; these are pixels, so a much wider picture would need more houses.
        const float x = -60.0f + static_cast<float>(i) * 400.0f;
        shop_house(d, x, x + 360.0f, h * 0.70f, h * (0.26f + 0.03f * static_cast<float>(i % 2)), palette::plaster);
    }
    lantern_string(d, h * 0.30f, 80.0f, 6, 70.0f);
    // The line runs along the shop fronts, as it does through Jingtong.
    sleepers_across(d, h * 0.74f, h * 0.86f);
    // This pavement, the track and the near ground meet at 0.74 and 0.86 of the height. Move those
    // edges together, or a strip of background shows between them.
    d.rect({0, h * 0.70f}, {w, h * 0.74f}, Color{0.55f, 0.52f, 0.48f, 1.0f});
    d.rect({0, h * 0.86f}, {w, h}, Color{0.36f, 0.40f, 0.34f, 1.0f});
    for (const Point& far : {Point{w * 0.14f, h * 0.12f}, Point{w * 0.70f, h * 0.08f}, Point{w * 0.86f, h * 0.18f}})
        sky_lantern(d, far, h * 0.05f);
    vignette(d);
    return d;
}

Drawing jingtong_bench_drawing()
{
    Drawing d(width, height);
    const float horizon = h * 0.45f;
    sky(d, horizon);
    hills(d, horizon);
    rail_line(d, horizon, w * 0.62f);
    // The old street beside the track, and a wooden bench under a lantern.
    shop_house(d, -80.0f, w * 0.30f, h * 0.66f, h * 0.24f, palette::plaster);
    d.rect({w * 0.02f, h * 0.78f}, {w * 0.34f, h * 0.80f}, palette::wood);
    d.rect({w * 0.02f, h * 0.83f}, {w * 0.34f, h * 0.86f}, palette::wood);
    for (float x : {w * 0.05f, w * 0.30f})
        d.rect({x, h * 0.80f}, {x + 18.0f, h * 0.93f}, palette::roof);
    sky_lantern(d, {w * 0.80f, h * 0.20f}, h * 0.09f);
    vignette(d);
    return d;
}

Drawing cafe_front_drawing()
{
    Drawing d(width, height);
    const float horizon = h * 0.40f;
    sky(d, horizon);
    hills(d, horizon);
    // A narrow cafe between its neighbours, its sign board over the door.
    shop_house(d, -100.0f, w * 0.24f, h * 0.80f, h * 0.30f, palette::plaster);
    shop_house(d, w * 0.76f, w + 100.0f, h * 0.80f, h * 0.28f, palette::plaster);
    d.rect({w * 0.26f, h * 0.30f}, {w * 0.74f, h * 0.80f}, Color{0.84f, 0.78f, 0.68f, 1.0f});
    d.polygon({{w * 0.22f, h * 0.31f}, {w * 0.78f, h * 0.31f}, {w * 0.70f, h * 0.25f}, {w * 0.30f, h * 0.25f}}, palette::roof);
    d.rect({w * 0.34f, h * 0.56f}, {w * 0.66f, h * 0.80f}, Color{0.62f, 0.44f, 0.28f, 1.0f});
    d.rect({w * 0.47f, h * 0.60f}, {w * 0.53f, h * 0.80f}, palette::wood);
    d.rect({w * 0.24f, h * 0.80f}, {w * 0.76f, h}, Color{0.50f, 0.48f, 0.45f, 1.0f});
    vignette(d);
    return d;
}

Drawing pingxi_platform_drawing()
{
    Drawing d(width, height);
    const float horizon = h * 0.44f;
    sky(d, horizon);
    hills(d, horizon);
    rail_line(d, horizon, w * 0.36f);
    // The platform under a long roof.
    platform(d, horizon, w * 0.40f, h * 0.58f);
    d.polygon({{w * 0.58f, h * 0.14f}, {w, h * 0.04f}, {w, h * 0.10f}, {w * 0.58f, h * 0.19f}}, palette::roof);
    // The posts' feet drop 0.6 pixels for each pixel to the right, ending at 1152, about 1273 and
    // about 1394, so the posts seem to come nearer.
    for (float x : {w * 0.66f, w * 0.80f, w * 0.94f})
        d.rect({x, h * 0.16f}, {x + 16.0f, h * 0.60f + (x - w * 0.66f) * 0.6f}, palette::roof);
    // The station's name board, and the wooden station house beyond.
    d.rect({w * 0.74f, h * 0.40f}, {w * 0.75f, h * 0.54f}, palette::roof);
    d.rect({w * 0.90f, h * 0.40f}, {w * 0.91f, h * 0.54f}, palette::roof);
    d.rounded_rect({w * 0.70f, h * 0.34f}, {w * 0.95f, h * 0.41f}, 8.0f, palette::paper);
    d.rect({w * 0.70f, h * 0.395f}, {w * 0.95f, h * 0.41f}, Color{0.20f, 0.45f, 0.62f, 1.0f});
    shop_house(d, w * 0.52f, w * 0.64f, horizon + h * 0.04f, h * 0.07f, palette::plaster);
    vignette(d);
    return d;
}

Drawing rail_wall_drawing()
{
    Drawing d(width, height);
    sky(d, h * 0.30f);
    // The line crosses over on its bridge; below it the old stone wall.
    d.rect({0, h * 0.18f}, {w, h * 0.24f}, palette::roof);
    d.rect({0, h * 0.16f}, {w, h * 0.18f}, palette::rail);
    for (float x = 40.0f; x < w; x += 180.0f)
        d.rect({x, h * 0.24f}, {x + 20.0f, h * 0.30f}, palette::roof);
    d.rect({0, h * 0.30f}, {w, h}, Color{0.30f, 0.29f, 0.27f, 1.0f});
    // Sixteen courses share the lower 0.70 of the height, 84 pixels each. Odd courses begin half a
    // stone further left, so their upright joints fall between those of the course above. Stones
    // are inset by 6 on each side, which leaves 12-pixel joints of the dark ground laid before.
    for (int row = 0; row < 16; ++row) {
        const float top = h * 0.30f + static_cast<float>(row) * h * 0.70f / 16.0f;
        const float shift = row % 2 ? 90.0f : 0.0f;
        for (float x = -shift; x < w; x += 180.0f) {
            // A sine of the position varies the grey between 0.41 and 0.51 without random numbers,
            // so the wall looks the same each time it is painted.
            const float tint = 0.46f + 0.05f * std::sin(x * 0.37f + static_cast<float>(row) * 1.7f);
            d.rounded_rect({x + 6.0f, top + 6.0f}, {x + 174.0f, top + h * 0.70f / 16.0f - 6.0f}, 14.0f, Color{tint, tint * 0.97f, tint * 0.9f, 1.0f});
        }
    }
    for (float x : {w * 0.1f, w * 0.7f})
        d.ellipse({x, h * 0.95f}, w * 0.18f, h * 0.06f, moss);
    // The miners' pipes along the wall, wet.
    const std::vector<Point> run{{-20, h * 0.46f}, {w * 0.30f, h * 0.46f}, {w * 0.30f, h * 0.78f}, {w * 0.72f, h * 0.78f}, {w * 0.72f, h * 0.56f},
        {w + 20, h * 0.56f}};
    d.polyline(run, 56.0f, Color{0.36f, 0.52f, 0.56f, 1.0f});
    d.polyline(run, 12.0f, Color{0.75f, 0.88f, 0.90f, 0.8f});
    // Joints go on the inner points only, as the first and last lie 20 pixels outside the picture.
    // At radius 42 they stand out from a pipe whose half width is 28.
    for (std::size_t i = 1; i + 1 < run.size(); ++i)
        d.circle(run[i], 42.0f, Color{0.28f, 0.40f, 0.44f, 1.0f});
    d.rect({0, h * 0.30f}, {w, h * 0.33f}, shade);
    vignette(d);
    return d;
}

Drawing lantern_street_drawing()
{
    Drawing d(width, height);
    const float horizon = h * 0.40f;
    sky(d, horizon);
    hills(d, horizon);
    // Pingxi's old street climbs under the line's bridge, shops on both sides.
    const Point vanish{w * 0.5f, h * 0.48f};
    d.polygon({{w * 0.18f, h}, {w * 0.82f, h}, {vanish.x + 40.0f, vanish.y}, {vanish.x - 40.0f, vanish.y}}, Color{0.52f, 0.50f, 0.47f, 1.0f});
    for (int side = 0; side < 2; ++side) {
        const float x_out = side ? w : 0.0f;
        const float x_in = side ? w * 0.58f : w * 0.42f;
        d.polygon({{x_out, h * 0.90f}, {x_in, h * 0.54f}, {x_in, h * 0.36f}, {x_out, h * 0.22f}}, palette::plaster);
        for (int i = 0; i < 4; ++i) {
            const float t0 = static_cast<float>(i) / 4.0f;
            const float t1 = t0 + 0.18f;
            // `t` runs from 0 at the picture's edge to 1 at the wall's far end, and each height is
            // interpolated along with x, so windows shrink as the wall does. On the left at t =
            // 0.5, x is 0.21 w, and a lower edge running from 0.88 h to 0.54 h lies at 0.71 h. On
            // the right, x_out and x_in are mirrored and the same lines serve.
            auto at = [&](float t, float y_out, float y_in) { return Point{x_out + (x_in - x_out) * t, y_out + (y_in - y_out) * t}; };
            d.polygon({at(t0, h * 0.88f, h * 0.54f), at(t1, h * 0.88f, h * 0.54f), at(t1, h * 0.62f, h * 0.47f), at(t0, h * 0.62f, h * 0.47f)},
                window_light);
        }
        d.polygon({{x_out, h * 0.24f}, {x_in, h * 0.37f}, {x_in, h * 0.35f}, {x_out, h * 0.18f}}, palette::roof);
    }
    // The bridge over the street, a train's way across the lanterns.
    d.rect({0, h * 0.30f}, {w, h * 0.34f}, palette::roof);
    d.rect({0, h * 0.29f}, {w, h * 0.30f}, palette::rail);
    d.rect({w * 0.22f, h * 0.34f}, {w * 0.25f, h * 0.56f}, palette::roof);
    d.rect({w * 0.75f, h * 0.34f}, {w * 0.78f, h * 0.56f}, palette::roof);
    lantern_string(d, h * 0.40f, 60.0f, 7, 56.0f);
    for (const Point& up : {Point{w * 0.18f, h * 0.12f}, Point{w * 0.40f, h * 0.06f}, Point{w * 0.64f, h * 0.14f}, Point{w * 0.84f, h * 0.05f}})
        sky_lantern(d, up, h * 0.07f);
    vignette(d);
    return d;
}

// The table has static storage, so the span from all() stays valid for the whole run. A new scene
// needs an entry here and a larger array size.
constexpr std::array<Backdrop, 6> pieces = {{
    {jingtong_street, jingtong_street_drawing},
    {jingtong_bench, jingtong_bench_drawing},
    {cafe_front, cafe_front_drawing},
    {pingxi_platform, pingxi_platform_drawing},
    {rail_wall, rail_wall_drawing},
    {lantern_street, lantern_street_drawing},
}};

} // namespace

std::span<const Backdrop> all() { return pieces; }

} // namespace pingxi::backdrops
