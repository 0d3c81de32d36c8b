/*
 * Paints five pictures as flat shapes on paper 480 wide and 360 high, and lists them by name for
 * whoever prints or tracks them. Each picture is built in the same order: ground() lays the paper
 * and its confetti, the picture's own function paints the clue over that, and frame() comes last
 * so that its border covers what ran to the edge. One seed per picture feeds both the confetti and
 * the bars of the frame. The list holds functions, not pixels, so nothing is painted until a
 * caller runs draw().
 */
#include "app/art/targets.h"

#include "app/art/scenery.h"

#include <cstdint>
#include <random>

namespace pingxi::targets {

using namespace scenery;

namespace {

// The sheet's size as floats, so that the pictures can place their shapes by fractions of it: w *
// 0.30f is 144 and h * 0.58f is 208.8.
constexpr float w = static_cast<float>(width);
constexpr float h = static_cast<float>(height);

constexpr Color sign_blue{0.12f, 0.32f, 0.62f, 1.0f};
constexpr Color signal_red{0.84f, 0.16f, 0.14f, 1.0f};
constexpr Color crossing_yellow{0.97f, 0.80f, 0.16f, 1.0f};
constexpr Color leaf{0.22f, 0.46f, 0.27f, 1.0f};
// Scatter picks from these twelve by remainder, so adding, removing or reordering a colour changes
// the confetti of every target, and prints already made would no longer match.
constexpr Color colours[] = {palette::night, palette::dusk, palette::ink, palette::wood, palette::near_hill, palette::lantern_bottom,
    sign_blue, signal_red, crossing_yellow, leaf, palette::roof, palette::far_hill};

// The same shapes on every machine: the raw output of mt19937 is fixed by
// the standard, its distributions are not.
class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : next_(seed) {}
    // Dropping the low 8 of the 32 random bits leaves 24, which a float holds exactly, and
    // 16777216 is 2 to the 24th. A raw value of 2147483648 becomes 8388608, one half, so
    // between(5, 22) gives 13.5.
    float between(float low, float high) { return low + (high - low) * static_cast<float>(next_() >> 8) / 16777216.0f; }
    const Color& colour() { return colours[next_() % std::size(colours)]; }
    unsigned pick(unsigned choices) { return next_() % choices; }

private:
    std::mt19937 next_;
};

// Small shapes of every kind strewn over the paper, each target its own.
void confetti(Drawing& d, std::uint32_t seed)
{
    // Every draw from the scatter moves its one stream on, so an extra or a missing call here
    // shifts all the shapes after it.
    Scatter s(seed);
    for (int i = 0; i < 170; ++i) {
        // The values in braces are drawn from left to right, x before y, as the language promises
        // for such lists.
        const Point at{s.between(0.0f, w), s.between(0.0f, h)};
        const float size = s.between(5.0f, 22.0f);
        const Color& colour = s.colour();
        switch (s.pick(5)) {
        case 0:
            d.circle(at, size * 0.5f, colour);
            break;
        case 1:
            d.rect({at.x, at.y}, {at.x + size, at.y + size * s.between(0.3f, 1.2f)}, colour);
            break;
        case 2:
            d.polygon({at, {at.x + size, at.y + s.between(-size, size)}, {at.x + s.between(-size, size), at.y + size}}, colour);
            break;
        case 3:
            d.ring(at, size * 0.5f, size * 0.14f, colour);
            break;
        default:
            d.line(at, {at.x + s.between(-2.0f, 2.0f) * size, at.y + s.between(-2.0f, 2.0f) * size}, s.between(2.0f, 5.0f), colour);
            break;
        }
    }
}

// A dark frame with a solid block in its top-left corner and a row of bars
// of the target's own widths along its foot: which way up the print is
// shows at a glance, to the camera too.
void frame(Drawing& d, std::uint32_t seed)
{
    constexpr float edge = 12.0f;
    d.rect({0, 0}, {w, edge}, palette::ink);
    d.rect({0, h - edge}, {w, h}, palette::ink);
    d.rect({0, 0}, {edge, h}, palette::ink);
    d.rect({w - edge, 0}, {w, h}, palette::ink);
    d.rect({0, 0}, {54.0f, 54.0f}, palette::ink);
    d.rect({18.0f, 18.0f}, {36.0f, 36.0f}, palette::paper);
    // The bars get a seed of their own, so that their widths don't follow the confetti's numbers:
    // target 11 starts its bars from 87110.
    Scatter s(seed * 7919u + 1u);
    // Bars start from x 70, clear of the corner block, while x is under 288. The step is random,
    // so their number differs by seed, and a last bar begun just short of 288 may run to about
    // 300. They stand on the bottom border, from y 330 to 348.
    for (float x = 70.0f; x < w * 0.6f;) {
        const float bar = s.between(3.0f, 12.0f);
        d.rect({x, h - edge - 18.0f}, {x + bar, h - edge}, palette::ink);
        x += bar + s.between(3.0f, 10.0f);
    }
}

Drawing ground(std::uint32_t seed)
{
    Drawing d(width, height, palette::paper);
    confetti(d, seed);
    return d;
}

Drawing station_sign()
{
    Drawing d = ground(11u);
    // The station's name board on two posts, its name in bars of white.
    d.rect({w * 0.30f, h * 0.58f}, {w * 0.33f, h * 0.90f}, palette::roof);
    d.rect({w * 0.70f, h * 0.58f}, {w * 0.73f, h * 0.90f}, palette::roof);
    // Painted after the posts, whose tops reach 7 pixels up behind it, so that no gap shows
    // between post and board.
    d.rounded_rect({w * 0.20f, h * 0.22f}, {w * 0.84f, h * 0.60f}, 10.0f, sign_blue);
    d.rect({w * 0.26f, h * 0.30f}, {w * 0.40f, h * 0.44f}, palette::paper);
    d.rect({w * 0.45f, h * 0.30f}, {w * 0.52f, h * 0.44f}, palette::paper);
    d.rect({w * 0.56f, h * 0.30f}, {w * 0.78f, h * 0.36f}, palette::paper);
    d.rect({w * 0.62f, h * 0.39f}, {w * 0.70f, h * 0.44f}, palette::paper);
    d.polyline({{w * 0.26f, h * 0.52f}, {w * 0.50f, h * 0.52f}, {w * 0.56f, h * 0.48f}}, 4.0f, palette::paper);
    // An arrow pointing right, which a mirrored or turned view of the sign would not show the same
    // way.
    d.polygon({{w * 0.60f, h * 0.48f}, {w * 0.78f, h * 0.52f}, {w * 0.60f, h * 0.56f}}, crossing_yellow);
    frame(d, 11u);
    return d;
}

Drawing lantern_shop()
{
    Drawing d = ground(23u);
    // The shop's hanging board and a lantern rising beside it.
    d.line({w * 0.20f, h * 0.14f}, {w * 0.22f, h * 0.26f}, 3.0f, palette::roof);
    d.line({w * 0.52f, h * 0.14f}, {w * 0.50f, h * 0.26f}, 3.0f, palette::roof);
    // Its top is at h * 0.26, just where the two cords above end; move them together.
    d.rounded_rect({w * 0.12f, h * 0.26f}, {w * 0.58f, h * 0.50f}, 6.0f, palette::wood);
    d.rect({w * 0.16f, h * 0.31f}, {w * 0.26f, h * 0.45f}, palette::lantern_top);
    d.rect({w * 0.30f, h * 0.31f}, {w * 0.36f, h * 0.45f}, palette::lantern_top);
    d.circle({w * 0.45f, h * 0.38f}, h * 0.06f, signal_red);
    sky_lantern(d, {w * 0.74f, h * 0.50f}, h * 0.42f);
    frame(d, 23u);
    return d;
}

Drawing rail_crossing()
{
    Drawing d = ground(37u);
    // A crossbuck on its post, the warning light under it, the rails below.
    d.rect({w * 0.38f, h * 0.18f}, {w * 0.42f, h * 0.86f}, palette::roof);
    d.line({w * 0.18f, h * 0.14f}, {w * 0.62f, h * 0.44f}, 16.0f, crossing_yellow);
    d.line({w * 0.62f, h * 0.14f}, {w * 0.18f, h * 0.44f}, 16.0f, crossing_yellow);
    // Dark stripes along the first arm only, from the same end points: 0.18 + 0.44 reaches 0.62
    // and 0.14 + 0.30 reaches 0.44, so these numbers must follow that arm if it moves. Each stripe
    // covers 0.08 of the arm and one starts every 0.2, the first running from x 86.4 to about
    // 103.3.
    for (float t = 0.0f; t < 1.0f; t += 0.2f)
        d.line({w * (0.18f + 0.44f * t), h * (0.14f + 0.30f * t)}, {w * (0.18f + 0.44f * (t + 0.08f)), h * (0.14f + 0.30f * (t + 0.08f))}, 16.0f,
            palette::ink);
    // One lamp is red and the other dark, which keeps the two sides of the crossing from mirroring
    // each other.
    d.circle({w * 0.31f, h * 0.56f}, h * 0.06f, signal_red);
    d.circle({w * 0.49f, h * 0.56f}, h * 0.06f, palette::ink);
    d.rect({w * 0.55f, h * 0.74f}, {w * 0.95f, h * 0.77f}, palette::rail);
    d.rect({w * 0.55f, h * 0.84f}, {w * 0.95f, h * 0.87f}, palette::rail);
    // Eight sleepers, from x 273.6 to a last one at 427.6, inside the rails' ends at 264 and 456.
    // They are painted over the rails and stick out a little above and below them.
    for (float x = w * 0.57f; x < w * 0.93f; x += 22.0f)
        d.rect({x, h * 0.72f}, {x + 9.0f, h * 0.89f}, palette::sleeper);
    frame(d, 37u);
    return d;
}

Drawing old_street_bench()
{
    Drawing d = ground(53u);
    // A wooden bench under a shop's eave, a cat on its left end.
    d.rect({w * 0.08f, h * 0.16f}, {w * 0.92f, h * 0.24f}, palette::roof);
    d.rect({w * 0.16f, h * 0.50f}, {w * 0.82f, h * 0.56f}, palette::wood);
    d.rect({w * 0.16f, h * 0.40f}, {w * 0.82f, h * 0.45f}, palette::wood);
    // The legs start at the seat's lower edge and are unevenly spaced, 124.8 and then 144 pixels
    // apart.
    for (float x : {w * 0.20f, w * 0.46f, w * 0.76f})
        d.rect({x, h * 0.56f}, {x + 10.0f, h * 0.76f}, palette::sleeper);
    // The cat's body, then its head, ear and tail, all in one colour so that they merge into a
    // single outline in front of the bench.
    d.ellipse({w * 0.26f, h * 0.44f}, w * 0.06f, h * 0.05f, palette::dusk);
    d.circle({w * 0.20f, h * 0.38f}, h * 0.04f, palette::dusk);
    d.polygon({{w * 0.18f, h * 0.35f}, {w * 0.19f, h * 0.30f}, {w * 0.21f, h * 0.35f}}, palette::dusk);
    d.line({w * 0.32f, h * 0.45f}, {w * 0.37f, h * 0.36f}, 4.0f, palette::dusk);
    frame(d, 53u);
    return d;
}

Drawing cafe_sign()
{
    Drawing d = ground(71u);
    // The cafe's board under a striped awning, a cup steaming at its left,
    // its name in four blocks of paper, a potted plant at the right.
    for (int i = 0; i < 7; i += 2)
        d.rect({w * (0.12f + 0.1f * static_cast<float>(i)), h * 0.10f}, {w * (0.22f + 0.1f * static_cast<float>(i)), h * 0.22f}, signal_red);
    // The red stripes above are every second tenth of the width, from 0.12 to 0.82, with the
    // ground showing between them; this bar and the board below span the same width.
    d.rect({w * 0.12f, h * 0.22f}, {w * 0.82f, h * 0.24f}, palette::roof);
    d.rounded_rect({w * 0.12f, h * 0.30f}, {w * 0.82f, h * 0.60f}, 8.0f, palette::wood);
    d.rect({w * 0.17f, h * 0.38f}, {w * 0.27f, h * 0.54f}, palette::paper);
    // The cup's handle: its ring reaches left to x 126.6, past the cup's side at 129.6, so the two
    // join.
    d.ring({w * 0.29f, h * 0.45f}, h * 0.035f, 3.0f, palette::paper);
    d.polyline({{w * 0.19f, h * 0.36f}, {w * 0.21f, h * 0.33f}, {w * 0.19f, h * 0.31f}}, 2.5f, palette::paper);
    d.polyline({{w * 0.24f, h * 0.36f}, {w * 0.26f, h * 0.33f}, {w * 0.24f, h * 0.31f}}, 2.5f, palette::paper);
    // One outline of eight corners walked clockwise round a Z: along the top, down the slant,
    // round the foot and back up. Each corner joins the next, so their order makes the shape.
    d.polygon({{w * 0.36f, h * 0.38f}, {w * 0.44f, h * 0.38f}, {w * 0.38f, h * 0.52f}, {w * 0.44f, h * 0.52f}, {w * 0.44f, h * 0.54f}, {w * 0.35f, h * 0.54f},
                  {w * 0.41f, h * 0.40f}, {w * 0.36f, h * 0.40f}},
        crossing_yellow);
    d.rounded_rect({w * 0.47f, h * 0.38f}, {w * 0.54f, h * 0.54f}, 10.0f, palette::paper);
    d.polygon({{w * 0.60f, h * 0.54f}, {w * 0.635f, h * 0.38f}, {w * 0.67f, h * 0.54f}}, palette::paper);
    d.polygon({{w * 0.70f, h * 0.38f}, {w * 0.735f, h * 0.46f}, {w * 0.77f, h * 0.38f}, {w * 0.745f, h * 0.54f}, {w * 0.725f, h * 0.54f}}, sign_blue);
    d.rect({w * 0.86f, h * 0.62f}, {w * 0.94f, h * 0.80f}, palette::lantern_bottom);
    d.circle({w * 0.90f, h * 0.54f}, h * 0.07f, leaf);
    d.circle({w * 0.87f, h * 0.47f}, h * 0.045f, leaf);
    frame(d, 71u);
    return d;
}

} // namespace

const std::array<Target, 5>& all()
{
    // Made at the first call and shared by all later ones. The count of five stands in the header
    // too; raising it without adding an entry would leave a null draw, which callers run
    // unchecked.
    static const std::array<Target, 5> printed{{
        {"station_sign", station_sign},
        {"lantern_shop", lantern_shop},
        {"rail_crossing", rail_crossing},
        {"old_street_bench", old_street_bench},
        {"cafe_sign", cafe_sign},
    }};
    return printed;
}

// The art book's key for a target, kept apart from the tracker's plain name: "cafe_sign" becomes
// "target_cafe_sign".
std::string picture_name(std::string_view target) { return "target_" + std::string(target); }

} // namespace pingxi::targets
