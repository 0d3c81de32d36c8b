/*
 * Paints the parts of an evening landscape, each function straight onto the Drawing it is given,
 * with nothing kept between calls. Later shapes cover earlier ones, so the caller's order sets the
 * depth: sky first, since it fills the whole picture, then the hills and what stands before them,
 * and vignette last. Sizes are largely shares of the picture or of the object itself, with y
 * growing downwards.
 */
#include "app/art/scenery.h"

#include <algorithm>
#include <cmath>

namespace pingxi::scenery {

namespace {

Color with_alpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

float wave(float x, float length, float phase) { return std::sin(x / length * 6.2832f + phase); }

} // namespace

void sky(Drawing& d, float horizon)
{
    const auto w = static_cast<float>(d.width());
    const auto h = static_cast<float>(d.height());
    d.rect({0, 0}, {w, h}, Paint(palette::night, {0, 0}, palette::dusk, {0, horizon}));
}

void hills(Drawing& d, float horizon)
{
    const auto w = static_cast<float>(d.width());
    const auto h = static_cast<float>(d.height());
    auto range = [&](float top, float amplitude, float length, float phase, Color color) {
        std::vector<Point> outline{{0, h}};
        // The two waves weigh 0.6 and 0.4, so together they never move the ridge more than
        // `amplitude` from `top`. The outline starts and ends at the bottom corners, and the fill
        // therefore hides everything below the ridge: ground and track have to come after.
        for (float x = 0; x <= w; x += w / 48.0f)
            outline.push_back({x, top - amplitude * (0.6f * wave(x, length, phase) + 0.4f * wave(x, length * 0.37f, phase * 2.0f))});
        outline.push_back({w, h});
        d.polygon(outline, color);
    };
    range(horizon - 0.10f * h, 0.08f * h, 0.9f * w, 0.4f, palette::far_hill);
    range(horizon - 0.02f * h, 0.06f * h, 0.6f * w, 2.1f, palette::near_hill);
}

void platform(Drawing& d, float horizon, float far_x, float right_y)
{
    const auto w = static_cast<float>(d.width());
    const auto h = static_cast<float>(d.height());
    d.polygon({{w * 0.62f, h}, {far_x, horizon}, {far_x + w * 0.10f, horizon}, {w, right_y}, {w, h}}, Color{0.62f, 0.60f, 0.58f, 1.0f});
    d.polygon({{w * 0.60f, h}, {far_x, horizon}, {far_x + w * 0.015f, horizon}, {w * 0.66f, h}}, Color{0.95f, 0.80f, 0.25f, 1.0f});
}

void rail_line(Drawing& d, float horizon, float vanish_x)
{
    const auto w = static_cast<float>(d.width());
    const auto h = static_cast<float>(d.height());
    const Point vanish{vanish_x, horizon};
    const float gauge = 0.42f * w;
    // Puts the middle of the track, at the bottom edge, 0.08 of the width left of the vanishing
    // point, so the line leans a little: with w = 480 and vanish_x = 249.6 the rails start at
    // 110.4 and 312.
    const float left_foot = vanish_x - 0.5f * gauge - 0.08f * w;
    // A point of the track at depth t (0 at the bottom edge, 1 at the horizon).
    auto along = [&](float x_at_bottom, float t) {
        return Point{x_at_bottom + (vanish.x - x_at_bottom) * t, h + (vanish.y - h) * t};
    };
    d.polygon({along(left_foot - 0.12f * w, 0), along(left_foot + gauge + 0.12f * w, 0), vanish}, palette::ballast);
    // Sleepers close up near the horizon: depth grows with the square.
    for (int i = 0; i < 14; ++i) {
        // i = 0 gives t = 0, i = 1 about 0.125 and i = 13 about 0.991, so the gaps shrink from
        // 0.125 to about 0.02. t stays below 1, where both ends would meet in the vanishing point.
        const float t = 1.0f - std::pow(1.0f - static_cast<float>(i) / 14.0f, 1.8f);
        const Point a = along(left_foot - 0.05f * w, t);
        const Point b = along(left_foot + gauge + 0.05f * w, t);
        d.line(a, b, std::max(1.0f, 0.035f * h * (1.0f - t)), palette::sleeper);
    }
    for (float foot : {left_foot, left_foot + gauge}) {
        const Point bottom = along(foot, 0);
        d.polygon({{bottom.x - 0.012f * w, h}, {bottom.x + 0.012f * w, h}, vanish}, palette::rail);
    }
}

void glow(Drawing& d, Point centre, float radius, Color color)
{
    // Many faint discs, so that no step between them shows.
    constexpr int steps = 24;
    // The discs share a centre and differ in radius, so the middle lies under all 24 and the rim
    // under one, which makes the light fall off outwards. The alpha of `color` is replaced by
    // 0.018.
    for (int i = steps; i >= 1; --i)
        d.circle(centre, radius * static_cast<float>(i) / steps, with_alpha(color, 0.018f));
}

void sky_lantern(Drawing& d, Point centre, float height, Glow glowing)
{
    const float w = height * 0.78f;
    const float top = centre.y - height * 0.5f;
    const float bottom = centre.y + height * 0.5f;
    if (glowing == Glow::shown)
        glow(d, {centre.x, centre.y + height * 0.1f}, height * 1.3f, palette::lantern_top);
    // A paper bag, wide and round at the top, narrower at the open bottom.
    std::vector<Point> body;
    // Half a turn from the left shoulder over the crown to the right one; the two lower corners
    // then follow right to left, so the outline goes round once without crossing itself.
    for (int i = 0; i <= 10; ++i) {
        const float a = 3.1416f * static_cast<float>(i) / 10.0f;
        body.push_back({centre.x - std::cos(a) * w * 0.5f, top + height * 0.12f - std::sin(a) * height * 0.12f});
    }
    body.push_back({centre.x + w * 0.33f, bottom});
    body.push_back({centre.x - w * 0.33f, bottom});
    d.polygon(body, Paint(palette::lantern_top, {centre.x, top}, palette::lantern_bottom, {centre.x, bottom}));
    // The paper's seams.
    for (float share : {-0.22f, 0.0f, 0.22f})
        d.line({centre.x + share * w * 1.1f, top + height * 0.06f}, {centre.x + share * w * 0.75f, bottom}, std::max(1.0f, height * 0.012f),
            Color{0.80f, 0.38f, 0.22f, 0.45f});
    d.ellipse({centre.x, bottom}, w * 0.33f, height * 0.05f, Color{0.45f, 0.18f, 0.12f, 1.0f});
    d.circle({centre.x, bottom - height * 0.01f}, height * 0.05f, palette::flame);
}

void shop_houses(Drawing& d, float x0, float x1, float ground, float height)
{
    const int count = 3;
    const float span = (x1 - x0) / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const float left = x0 + span * static_cast<float>(i) + span * 0.04f;
        const float right = left + span * 0.92f;
        // The middle house has the full height, its neighbours 0.85 of it; the roof adds another
        // 0.18 of the house's own height on top.
        const float house_height = height * (0.85f + 0.15f * static_cast<float>(i % 2));
        const float top = ground - house_height;
        d.rect({left, top}, {right, ground}, palette::plaster);
        d.polygon({{left - span * 0.06f, top + 2}, {right + span * 0.06f, top + 2}, {right - span * 0.05f, top - house_height * 0.18f},
                      {left + span * 0.05f, top - house_height * 0.18f}},
            palette::roof);
        // An open shop front with a warm light inside, and a window above it.
        d.rect({left + span * 0.14f, ground - house_height * 0.45f}, {right - span * 0.14f, ground}, Color{0.98f, 0.78f, 0.45f, 1.0f});
        d.rect({left + span * 0.3f, top + house_height * 0.15f}, {right - span * 0.3f, top + house_height * 0.35f}, palette::wood);
    }
}

void vignette(Drawing& d)
{
    const auto w = static_cast<float>(d.width());
    const auto h = static_cast<float>(d.height());
    const Color shade{0.05f, 0.04f, 0.08f, 0.02f};
    constexpr int steps = 16;
    const float t = 0.008f * std::min(w, h);
    for (int i = 0; i < steps; ++i) {
        // Frames of faint shade, each one further in.
        const float inset = static_cast<float>(i) * t;
        // The top and bottom strips take the corners and the side strips stop short of them, so no
        // corner is shaded twice within a frame. In a 480 x 360 picture t is 2.88, and the 16
        // frames reach about 46 pixels in.
        d.rect({inset, inset}, {w - inset, inset + t}, shade);
        d.rect({inset, h - inset - t}, {w - inset, h - inset}, shade);
        d.rect({inset, inset + t}, {inset + t, h - inset - t}, shade);
        d.rect({w - inset - t, inset + t}, {w - inset, h - inset - t}, shade);
    }
}

} // namespace pingxi::scenery
