#include "app/art/tiles.h"

#include <cmath>
#include <vector>

namespace pingxi::tiles {

namespace {

constexpr float s = static_cast<float>(size);
constexpr float mid = s * 0.5f;

constexpr Color board{0.12f, 0.37f, 0.29f, 1.0f};
constexpr Color board_edge{0.08f, 0.27f, 0.21f, 1.0f};
constexpr Color copper{0.91f, 0.69f, 0.29f, 1.0f};
constexpr Color copper_light{1.0f, 0.86f, 0.55f, 1.0f};
constexpr Color pipe_edge{0.49f, 0.55f, 0.58f, 1.0f};
constexpr Color pipe_body{0.96f, 0.97f, 0.97f, 1.0f};

// The centre line of a run from the left edge, either straight on or bending
// down to the bottom edge along a quarter circle about the bottom-left corner.
std::vector<Point> straight_run() { return {{0, mid}, {s, mid}}; }

std::vector<Point> corner_run()
{
    std::vector<Point> points;
    for (int i = 0; i <= 24; ++i) {
        const float a = 1.5708f * static_cast<float>(i) / 24.0f;
        points.push_back({mid * std::sin(a), s - mid * std::cos(a)});
    }
    return points;
}

Drawing circuit_board()
{
    Drawing d(size, size);
    d.rounded_rect({2, 2}, {s - 2, s - 2}, 10.0f, board_edge);
    d.rounded_rect({5, 5}, {s - 5, s - 5}, 8.0f, board);
    // Faint etched lines, the look of a board.
    for (float y = 20.0f; y < s - 10.0f; y += 22.0f)
        d.line({12.0f, y}, {s - 12.0f, y}, 1.0f, Color{0.20f, 0.48f, 0.38f, 0.6f});
    return d;
}

void trace(Drawing& d, const std::vector<Point>& run)
{
    d.polyline(run, 20.0f, copper);
    d.polyline(run, 6.0f, copper_light);
}

void pad(Drawing& d)
{
    d.circle({mid, mid}, 16.0f, copper);
    d.circle({mid, mid}, 7.0f, board_edge);
}

void pipe(Drawing& d, const std::vector<Point>& run)
{
    d.polyline(run, 44.0f, pipe_edge);
    d.polyline(run, 34.0f, pipe_body);
    d.polyline(run, 6.0f, Color{1.0f, 1.0f, 1.0f, 1.0f});
}

// A flange where the pipe meets the border, across a run leaving by `end`
// along the unit direction (dx, dy) into the tile.
void flange(Drawing& d, Point end, float dx, float dy)
{
    const Point a{end.x + dx * 2.0f - dy * 28.0f, end.y + dy * 2.0f - dx * 28.0f};
    const Point b{end.x + dx * 2.0f + dy * 28.0f, end.y + dy * 2.0f + dx * 28.0f};
    d.line(a, b, 12.0f, pipe_edge);
    d.line(a, b, 5.0f, pipe_body);
}

} // namespace

Drawing circuit_straight()
{
    Drawing d = circuit_board();
    trace(d, straight_run());
    return d;
}

Drawing circuit_corner()
{
    Drawing d = circuit_board();
    trace(d, corner_run());
    return d;
}

Drawing circuit_cross()
{
    Drawing d = circuit_board();
    trace(d, straight_run());
    trace(d, {{mid, 0}, {mid, s}});
    pad(d);
    return d;
}

Drawing usb_connector()
{
    Drawing d(usb_width, usb_height);
    // The plug: a metal shell with its two windows.
    d.rounded_rect({330, 70}, {460, 170}, 6.0f, Paint(Color{0.86f, 0.88f, 0.90f, 1.0f}, {0, 70}, Color{0.62f, 0.65f, 0.68f, 1.0f}, {0, 170}));
    d.rect({370, 98}, {392, 116}, Color{0.25f, 0.27f, 0.30f, 1.0f});
    d.rect({410, 98}, {432, 116}, Color{0.25f, 0.27f, 0.30f, 1.0f});
    // The body, its board showing through a window, the circuit lit.
    d.rounded_rect({20, 40}, {340, 200}, 28.0f, Paint(Color{0.22f, 0.30f, 0.44f, 1.0f}, {0, 40}, Color{0.14f, 0.19f, 0.30f, 1.0f}, {0, 200}));
    d.rounded_rect({44, 62}, {316, 178}, 14.0f, board);
    const std::vector<Point> circuit{{60, 150}, {110, 150}, {110, 90}, {180, 90}, {180, 140}, {250, 140}, {250, 100}, {330, 100}};
    d.polyline(circuit, 14.0f, Color{1.0f, 0.80f, 0.35f, 0.35f});
    d.polyline(circuit, 8.0f, copper);
    d.polyline(circuit, 3.0f, copper_light);
    d.polyline({{250, 140}, {300, 140}, {330, 140}}, 8.0f, copper);
    for (const Point& joint : {Point{110, 150}, Point{180, 90}, Point{250, 140}})
        d.circle(joint, 8.0f, copper);
    // The light that says the data is readable.
    d.circle({72, 96}, 22.0f, Color{0.55f, 1.0f, 0.65f, 0.25f});
    d.circle({72, 96}, 10.0f, Color{0.55f, 1.0f, 0.65f, 1.0f});
    return d;
}

Drawing memory_chip()
{
    Drawing d(chip_width, chip_height);
    const float w = static_cast<float>(chip_width);
    const float h = static_cast<float>(chip_height);
    // The pins along both long sides; the middle one on the left takes the trace.
    for (float y = 30.0f; y < h - 20.0f; y += 20.0f) {
        d.rect({14.0f, y - 4.0f}, {26.0f, y + 4.0f}, copper);
        d.rect({w - 26.0f, y - 4.0f}, {w - 8.0f, y + 4.0f}, copper);
    }
    trace(d, {{0.0f, h * 0.5f}, {24.0f, h * 0.5f}});
    d.rounded_rect({22.0f, 12.0f}, {w - 22.0f, h - 12.0f}, 6.0f, Color{0.10f, 0.11f, 0.13f, 1.0f});
    d.rounded_rect({28.0f, 18.0f}, {w - 28.0f, h - 18.0f}, 4.0f, Color{0.17f, 0.18f, 0.21f, 1.0f});
    // The mark of its first pin and the faint print of its maker.
    d.circle({38.0f, 30.0f}, 4.0f, Color{0.32f, 0.33f, 0.37f, 1.0f});
    for (float y : {h * 0.46f, h * 0.56f})
        d.line({40.0f, y}, {w - 40.0f, y}, 3.0f, Color{0.45f, 0.46f, 0.50f, 0.8f});
    return d;
}

Drawing pipe_straight()
{
    Drawing d(size, size);
    pipe(d, straight_run());
    flange(d, {0, mid}, 1, 0);
    flange(d, {s, mid}, -1, 0);
    return d;
}

Drawing pipe_corner()
{
    Drawing d(size, size);
    pipe(d, corner_run());
    flange(d, {0, mid}, 1, 0);
    flange(d, {mid, s}, 0, -1);
    return d;
}

Drawing pipe_source()
{
    Drawing d(size, size);
    pipe(d, {{mid, mid}, {s, mid}});
    flange(d, {s, mid}, -1, 0);
    // The tank, and the wheel of its valve on top.
    d.circle({mid, mid}, 40.0f, pipe_edge);
    d.circle({mid, mid}, 34.0f, pipe_body);
    d.ring({mid, mid}, 18.0f, 6.0f, pipe_edge);
    d.line({mid - 18.0f, mid}, {mid + 18.0f, mid}, 5.0f, pipe_edge);
    d.line({mid, mid - 18.0f}, {mid, mid + 18.0f}, 5.0f, pipe_edge);
    return d;
}

} // namespace pingxi::tiles
