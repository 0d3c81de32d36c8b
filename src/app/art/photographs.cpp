#include "app/art/photographs.h"

#include "app/art/scenery.h"

#include <cmath>

namespace pingxi::photographs {

using namespace scenery;

namespace {

constexpr float w = static_cast<float>(width);
constexpr float h = static_cast<float>(height);

// The mark left where a lantern went missing: a ring crossed by a lantern's outline.
void strange_mark(Drawing& d, Point centre, float size, Color color)
{
    d.ring(centre, size * 0.5f, size * 0.1f, color);
    d.polyline({{centre.x - size * 0.2f, centre.y - size * 0.25f}, {centre.x + size * 0.2f, centre.y - size * 0.25f},
                   {centre.x + size * 0.12f, centre.y + size * 0.25f}, {centre.x - size * 0.12f, centre.y + size * 0.25f},
                   {centre.x - size * 0.2f, centre.y - size * 0.25f}},
        size * 0.08f, color);
}

} // namespace

Drawing clue_old_street()
{
    Drawing d(width, height);
    const float horizon = h * 0.45f;
    sky(d, horizon);
    hills(d, horizon);
    shop_houses(d, -w * 0.05f, w * 1.05f, h * 0.78f, h * 0.36f);
    // The old street's rail line runs right past the shop fronts, on a low bank.
    d.rect({0, h * 0.78f}, {w, h}, palette::ballast);
    for (float x = -10.0f; x < w + 20.0f; x += 26.0f)
        d.rect({x, h * 0.84f}, {x + 12.0f, h * 0.96f}, palette::sleeper);
    d.rect({0, h * 0.855f}, {w, h * 0.87f}, palette::rail);
    d.rect({0, h * 0.925f}, {w, h * 0.94f}, palette::rail);
    // A hanging shop sign, and on it the mark.
    d.line({w * 0.56f, h * 0.30f}, {w * 0.56f, h * 0.36f}, 3.0f, palette::roof);
    d.line({w * 0.74f, h * 0.30f}, {w * 0.74f, h * 0.36f}, 3.0f, palette::roof);
    d.rounded_rect({w * 0.52f, h * 0.36f}, {w * 0.78f, h * 0.50f}, 6.0f, palette::wood);
    d.rounded_rect({w * 0.535f, h * 0.375f}, {w * 0.765f, h * 0.485f}, 4.0f, Color{0.70f, 0.50f, 0.33f, 1.0f});
    strange_mark(d, {w * 0.65f, h * 0.43f}, h * 0.085f, palette::paper);
    sky_lantern(d, {w * 0.22f, h * 0.22f}, h * 0.2f);
    vignette(d);
    return d;
}

Drawing lantern_over_rail()
{
    Drawing d(width, height);
    const float horizon = h * 0.55f;
    sky(d, horizon);
    // A few lanterns far off, already high.
    for (const Point& far : {Point{w * 0.15f, h * 0.18f}, Point{w * 0.33f, h * 0.10f}, Point{w * 0.86f, h * 0.14f}})
        sky_lantern(d, far, h * 0.05f);
    hills(d, horizon);
    rail_line(d, horizon, w * 0.52f);
    sky_lantern(d, {w * 0.64f, h * 0.30f}, h * 0.26f);
    vignette(d);
    return d;
}

Drawing lantern_by_platform()
{
    Drawing d(width, height);
    const float horizon = h * 0.5f;
    sky(d, horizon);
    hills(d, horizon);
    rail_line(d, horizon, w * 0.30f);
    platform(d, horizon, w * 0.36f, h * 0.62f);
    // The station's name board on two posts, left blank: the photograph keeps its secret.
    d.rect({w * 0.74f, h * 0.40f}, {w * 0.75f, h * 0.62f}, palette::roof);
    d.rect({w * 0.90f, h * 0.40f}, {w * 0.91f, h * 0.62f}, palette::roof);
    d.rounded_rect({w * 0.70f, h * 0.34f}, {w * 0.95f, h * 0.45f}, 4.0f, palette::paper);
    d.rect({w * 0.70f, h * 0.43f}, {w * 0.95f, h * 0.45f}, Color{0.20f, 0.45f, 0.62f, 1.0f});
    sky_lantern(d, {w * 0.56f, h * 0.40f}, h * 0.18f);
    vignette(d);
    return d;
}

Drawing water_pipe_wall()
{
    Drawing d(width, height);
    // A wall of stones, the joints in shade.
    d.rect({0, 0}, {w, h}, Color{0.34f, 0.33f, 0.31f, 1.0f});
    for (int row = 0; row < 9; ++row) {
        const float top = static_cast<float>(row) * h / 9.0f;
        const float shift = row % 2 ? 30.0f : 0.0f;
        for (float x = -shift; x < w; x += 62.0f) {
            const float tint = 0.50f + 0.06f * std::sin(x * 0.7f + static_cast<float>(row) * 1.3f);
            d.rounded_rect({x + 3.0f, top + 3.0f}, {x + 59.0f, top + h / 9.0f - 3.0f}, 7.0f, Color{tint, tint * 0.97f, tint * 0.9f, 1.0f});
        }
    }
    // The pipes, with a wet sheen, joined by flanges.
    const Color pipe{0.36f, 0.52f, 0.56f, 1.0f};
    const Color sheen{0.75f, 0.88f, 0.90f, 0.8f};
    const std::vector<Point> run{{-10, h * 0.3f}, {w * 0.35f, h * 0.3f}, {w * 0.35f, h * 0.7f}, {w * 0.75f, h * 0.7f}, {w * 0.75f, h * 0.45f}, {w + 10, h * 0.45f}};
    d.polyline(run, 26.0f, pipe);
    d.polyline(run, 6.0f, sheen);
    for (std::size_t i = 1; i + 1 < run.size(); ++i)
        d.circle(run[i], 19.0f, Color{0.28f, 0.40f, 0.44f, 1.0f});
    // Water running from the open end, and a lantern's note tucked behind the pipe.
    d.rounded_rect({w * 0.45f, h * 0.58f}, {w * 0.60f, h * 0.68f}, 3.0f, palette::paper);
    d.line({w * 0.47f, h * 0.61f}, {w * 0.58f, h * 0.61f}, 2.0f, palette::ink);
    d.line({w * 0.47f, h * 0.645f}, {w * 0.55f, h * 0.645f}, 2.0f, palette::ink);
    d.polygon({{w * 0.12f, h * 0.3f}, {w * 0.16f, h * 0.3f}, {w * 0.20f, h}, {w * 0.08f, h}}, Color{0.62f, 0.82f, 0.95f, 0.45f});
    vignette(d);
    return d;
}

Drawing locked()
{
    Drawing d(width, height, Color{0.27f, 0.30f, 0.36f, 1.0f});
    d.rounded_rect({w * 0.06f, h * 0.08f}, {w * 0.94f, h * 0.92f}, 16.0f, Color{0.33f, 0.36f, 0.43f, 1.0f});
    // A padlock: a shackle over a body with a keyhole.
    const Point centre{w * 0.5f, h * 0.55f};
    const float size = h * 0.3f;
    d.ring({centre.x, centre.y - size * 0.45f}, size * 0.32f, size * 0.12f, Color{0.78f, 0.80f, 0.84f, 1.0f});
    d.rounded_rect({centre.x - size * 0.5f, centre.y - size * 0.2f}, {centre.x + size * 0.5f, centre.y + size * 0.5f}, size * 0.1f,
        Paint(Color{0.96f, 0.76f, 0.40f, 1.0f}, {0, centre.y - size * 0.2f}, Color{0.82f, 0.55f, 0.28f, 1.0f}, {0, centre.y + size * 0.5f}));
    d.circle({centre.x, centre.y + size * 0.1f}, size * 0.09f, Color{0.27f, 0.22f, 0.20f, 1.0f});
    d.rect({centre.x - size * 0.035f, centre.y + size * 0.1f}, {centre.x + size * 0.035f, centre.y + size * 0.3f}, Color{0.27f, 0.22f, 0.20f, 1.0f});
    return d;
}

} // namespace pingxi::photographs
