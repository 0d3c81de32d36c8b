/*
 * Paints the small pictures for buttons and landmark markers, each made afresh on every call.
 * Three private bases, a round badge, a map pin and a long pill, lay a translucent shadow and then
 * a body in a two-colour gradient, and return the Drawing by value. The public functions take such
 * a base and lay their symbol over it. Symbols are placed by shares of the base's size, so
 * changing a base's proportions means checking the symbols that sit on it.
 */
#include "app/art/icons.h"

#include "app/art/scenery.h"

#include <cmath>

namespace pingxi::icons {

namespace {

constexpr float b = static_cast<float>(badge_size);
constexpr Color white{1.0f, 1.0f, 1.0f, 1.0f};

Drawing badge(Color top, Color bottom)
{
    Drawing d(badge_size, badge_size);
    // The shadow is the same disc 0.02 b lower, about 2.6 pixels, so only a thin crescent shows
    // below the badge. It ends at 125.4, still inside the 128-pixel picture.
    d.circle({b * 0.5f, b * 0.52f}, b * 0.46f, Color{0.0f, 0.0f, 0.0f, 0.18f});
    d.circle({b * 0.5f, b * 0.5f}, b * 0.46f, Paint(top, {0, 0}, bottom, {0, b}));
    return d;
}

// A card turned by `angle` radians about its centre.
std::vector<Point> turned_card(Point centre, float half_w, float half_h, float angle)
{
    // An ordinary rotation, but with y running down a positive angle turns the card clockwise on
    // screen. The corners are listed in order around the card, which keeps the polygon's edges
    // from crossing.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    std::vector<Point> corners;
    for (const Point& p : {Point{-half_w, -half_h}, Point{half_w, -half_h}, Point{half_w, half_h}, Point{-half_w, half_h}})
        corners.push_back({centre.x + p.x * c - p.y * s, centre.y + p.x * s + p.y * c});
    return corners;
}

Drawing pin(Color top, Color bottom)
{
    Drawing d(marker_width, marker_height);
    const float w = static_cast<float>(marker_width);
    const float h = static_cast<float>(marker_height);
    const Point head{w * 0.5f, w * 0.48f};
    const float r = w * 0.4f;
    d.ellipse({w * 0.5f, h - 6.0f}, w * 0.22f, 5.0f, Color{0.0f, 0.0f, 0.0f, 0.25f});
    const Paint fill(top, {0, 0}, bottom, {0, h});
    // The tail's upper corners lie 0.78 r across and 0.62 r down from the head's centre, about
    // 0.996 r away, so the head drawn next covers them. Both shapes use one Paint measured over
    // the whole picture, which lets the gradient run on without a seam.
    d.polygon({{head.x - r * 0.78f, head.y + r * 0.62f}, {head.x + r * 0.78f, head.y + r * 0.62f}, {w * 0.5f, h - 6.0f}}, fill);
    d.circle(head, r, fill);
    d.circle(head, r * 0.66f, white);
    return d;
}

Drawing pill(Color top, Color bottom)
{
    Drawing d(button_width, button_height);
    const float w = static_cast<float>(button_width);
    const float h = static_cast<float>(button_height);
    d.rounded_rect({4, 8}, {w - 4, h - 2}, h * 0.45f, Color{0.0f, 0.0f, 0.0f, 0.2f});
    d.rounded_rect({4, 4}, {w - 4, h - 8}, h * 0.45f, Paint(top, {0, 4}, bottom, {0, h - 8}));
    return d;
}

} // namespace

Drawing map()
{
    Drawing d = badge({0.50f, 0.80f, 0.58f, 1.0f}, {0.22f, 0.52f, 0.40f, 1.0f});
    // Three panels folded like a zigzag, the middle one in the fold's shade.
    const float folds[] = {0.22f, 0.41f, 0.59f, 0.78f};
    // The sign of `lift` makes neighbouring panels meet: panel 0 ends with its top at 0.34, where
    // panel 1 begins (0.30 + 0.04), and panel 1 ends at 0.30, where panel 2 begins. Each fold is a
    // shared edge, so changing one panel's heights alone would tear the map.
    for (int i = 0; i < 3; ++i) {
        const float lift = i % 2 ? 0.04f : 0.0f;
        d.polygon({{b * folds[i], b * (0.30f + lift)}, {b * folds[i + 1], b * (0.34f - lift)}, {b * folds[i + 1], b * (0.74f - lift)},
                      {b * folds[i], b * (0.70f + lift)}},
            i % 2 ? Color{0.86f, 0.93f, 0.88f, 1.0f} : white);
    }
    // A route across the panels to the pin.
    d.polyline({{b * 0.28f, b * 0.62f}, {b * 0.42f, b * 0.54f}, {b * 0.52f, b * 0.60f}, {b * 0.62f, b * 0.48f}}, b * 0.035f,
        Color{0.22f, 0.52f, 0.40f, 1.0f});
    d.circle({b * 0.62f, b * 0.40f}, b * 0.09f, Color{0.90f, 0.36f, 0.26f, 1.0f});
    d.polygon({{b * 0.55f, b * 0.43f}, {b * 0.69f, b * 0.43f}, {b * 0.62f, b * 0.56f}}, Color{0.90f, 0.36f, 0.26f, 1.0f});
    d.circle({b * 0.62f, b * 0.40f}, b * 0.035f, white);
    return d;
}

Drawing guide()
{
    Drawing d = badge({0.98f, 0.66f, 0.36f, 1.0f}, {0.90f, 0.42f, 0.25f, 1.0f});
    d.rounded_rect({b * 0.24f, b * 0.28f}, {b * 0.76f, b * 0.64f}, b * 0.12f, white);
    // The tail begins at 0.6 b, inside a bubble that reaches 0.64 b, so the two white shapes join
    // without a gap.
    d.polygon({{b * 0.34f, b * 0.6f}, {b * 0.48f, b * 0.6f}, {b * 0.30f, b * 0.76f}}, white);
    for (float x : {0.38f, 0.5f, 0.62f})
        d.circle({b * x, b * 0.46f}, b * 0.045f, Color{0.90f, 0.45f, 0.26f, 1.0f});
    return d;
}

Drawing nor()
{
    Drawing d = badge({0.99f, 0.80f, 0.42f, 1.0f}, {0.93f, 0.52f, 0.22f, 1.0f});
    // Nor's own sign: a lit sky lantern, the guide of the walk.
    scenery::sky_lantern(d, {b * 0.5f, b * 0.5f}, b * 0.5f, scenery::Glow::left_out);
    d.line({b * 0.36f, b * 0.77f}, {b * 0.64f, b * 0.77f}, b * 0.03f, white);
    return d;
}

Drawing camera()
{
    Drawing d = badge({0.35f, 0.78f, 0.78f, 1.0f}, {0.16f, 0.52f, 0.58f, 1.0f});
    d.rounded_rect({b * 0.38f, b * 0.28f}, {b * 0.58f, b * 0.38f}, b * 0.03f, white);
    d.rounded_rect({b * 0.22f, b * 0.34f}, {b * 0.78f, b * 0.72f}, b * 0.08f, white);
    // The lens takes the badge's lower colour, so it looks like a hole through the white body.
    d.circle({b * 0.5f, b * 0.53f}, b * 0.15f, Color{0.16f, 0.52f, 0.58f, 1.0f});
    d.circle({b * 0.5f, b * 0.53f}, b * 0.08f, Color{0.60f, 0.90f, 0.92f, 1.0f});
    d.circle({b * 0.69f, b * 0.42f}, b * 0.025f, Color{0.16f, 0.52f, 0.58f, 1.0f});
    return d;
}

Drawing album()
{
    Drawing d = badge({0.66f, 0.55f, 0.86f, 1.0f}, {0.42f, 0.32f, 0.66f, 1.0f});
    d.polygon(turned_card({b * 0.45f, b * 0.5f}, b * 0.17f, b * 0.21f, -0.25f), Color{0.85f, 0.82f, 0.95f, 1.0f});
    d.polygon(turned_card({b * 0.55f, b * 0.5f}, b * 0.17f, b * 0.21f, 0.15f), white);
    // The picture uses the front card's angle to stay parallel with it. Its centre is 0.04 b
    // higher and 0.005 b to the right, roughly a shift along the tilted card's own axis, leaving a
    // wider border below.
    d.polygon(turned_card({b * 0.555f, b * 0.46f}, b * 0.13f, b * 0.12f, 0.15f), Color{0.98f, 0.70f, 0.42f, 1.0f});
    return d;
}

Drawing bag()
{
    Drawing d = badge({0.80f, 0.62f, 0.42f, 1.0f}, {0.58f, 0.40f, 0.25f, 1.0f});
    d.ring({b * 0.5f, b * 0.36f}, b * 0.11f, b * 0.05f, white);
    // The body starts at the ring's centre height and covers its lower half, leaving an arch as
    // the handle.
    d.rounded_rect({b * 0.25f, b * 0.36f}, {b * 0.75f, b * 0.74f}, b * 0.08f, white);
    d.rounded_rect({b * 0.25f, b * 0.36f}, {b * 0.75f, b * 0.52f}, b * 0.08f, Color{0.93f, 0.88f, 0.82f, 1.0f});
    d.rounded_rect({b * 0.45f, b * 0.48f}, {b * 0.55f, b * 0.58f}, b * 0.02f, Color{0.58f, 0.40f, 0.25f, 1.0f});
    return d;
}

Drawing marker_waiting()
{
    Drawing d = pin(scenery::palette::lantern_top, scenery::palette::lantern_bottom);
    const float w = static_cast<float>(marker_width);
    // This centre repeats the head's centre in pin(); keep the two equal or the lantern slips off
    // the white disc.
    scenery::sky_lantern(d, {w * 0.5f, w * 0.48f}, w * 0.36f);
    return d;
}

Drawing marker_done()
{
    Drawing d = pin({0.45f, 0.82f, 0.62f, 1.0f}, {0.18f, 0.55f, 0.45f, 1.0f});
    const float w = static_cast<float>(marker_width);
    // The tick stays inside the white disc: its farthest point is about 0.20 w from the centre,
    // plus 0.04 w of stroke, against a radius of 0.264 w.
    d.polyline({{w * 0.34f, w * 0.49f}, {w * 0.46f, w * 0.60f}, {w * 0.67f, w * 0.37f}}, w * 0.08f, Color{0.18f, 0.55f, 0.45f, 1.0f});
    return d;
}

Drawing tag_button_start()
{
    Drawing d = pill({0.99f, 0.72f, 0.38f, 1.0f}, {0.90f, 0.42f, 0.25f, 1.0f});
    const float h = static_cast<float>(button_height);
    const float x = static_cast<float>(button_width) * 0.5f;
    // The triangle reaches further right than left because its weight lies toward its flat side;
    // equal reaches would look shifted left.
    d.polygon({{x - h * 0.16f, h * 0.22f}, {x + h * 0.22f, h * 0.44f}, {x - h * 0.16f, h * 0.66f}}, white);
    return d;
}

Drawing tag_button_in_mission()
{
    Drawing d = pill({0.98f, 0.86f, 0.48f, 1.0f}, {0.90f, 0.66f, 0.28f, 1.0f});
    const float h = static_cast<float>(button_height);
    const float x = static_cast<float>(button_width) * 0.5f;
    for (float step : {-1.0f, 0.0f, 1.0f})
        d.circle({x + step * h * 0.3f, h * 0.44f}, h * 0.08f, white);
    return d;
}

Drawing tag_button_done_or_closed()
{
    Drawing d = pill({0.70f, 0.72f, 0.75f, 1.0f}, {0.52f, 0.54f, 0.58f, 1.0f});
    const float h = static_cast<float>(button_height);
    const float x = static_cast<float>(button_width) * 0.5f;
    d.line({x - h * 0.3f, h * 0.44f}, {x + h * 0.3f, h * 0.44f}, h * 0.1f, white);
    return d;
}

} // namespace pingxi::icons
