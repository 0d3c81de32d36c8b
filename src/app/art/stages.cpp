/*
 * Paints five scenes, each in two looks that differ in three places, and lists them in a table.
 * Each scene function works from back to front on its own Drawing: sky and hills, then buildings
 * or water, then details, and a closing vignette. It tests `changed` only for its three
 * differences, so the rest is the same in both looks. The table in all() gives each scene its
 * ArtBook constant, its function and three points, one on each difference; moving a difference
 * means moving its point as well.
 */
#include "app/art/stages.h"

#include "app/art/ArtBook.h"
#include "app/art/scenery.h"

#include <cmath>

namespace pingxi::stages {

using namespace scenery;

namespace {

// Some positions are shares of w and h and others are plain pixels, and the two line up only at a
// fitting size: at a height of 360, 0.70 h is 252, where shifen_old_street starts the strip under
// its shops. Changing the size means going through the pixel numbers too.
constexpr float w = static_cast<float>(width);
constexpr float h = static_cast<float>(height);

constexpr Color lantern_red{0.86f, 0.20f, 0.16f, 1.0f};
constexpr Color gold{0.86f, 0.66f, 0.28f, 1.0f};
constexpr Color leaf{0.22f, 0.42f, 0.27f, 1.0f};
constexpr Color concrete{0.62f, 0.62f, 0.60f, 1.0f};
constexpr Color glass{0.20f, 0.25f, 0.32f, 1.0f};
constexpr Color lamp{0.99f, 0.84f, 0.46f, 1.0f};
constexpr Color water{0.28f, 0.52f, 0.58f, 1.0f};
constexpr Color rock{0.42f, 0.38f, 0.34f, 1.0f};
constexpr Color fur{0.62f, 0.45f, 0.28f, 1.0f};

// A round paper lantern hanging by a short cord from `top`, `size` tall with its tassel.
void hanging_lantern(Drawing& d, Point top, float size, Color body)
{
    // Measured from `top` in shares of `size`, the cord ends at 0.20, the body spans 0.19 to 0.91,
    // the gold bands 0.15 to 0.25 and 0.85 to 0.95, and the tassel ends at 1.0. The overlaps leave
    // no gaps.
    const Point centre{top.x, top.y + size * 0.55f};
    d.line(top, {top.x, top.y + size * 0.2f}, 1.5f, palette::roof);
    d.ellipse(centre, size * 0.34f, size * 0.36f, body);
    d.rect({centre.x - size * 0.18f, centre.y - size * 0.40f}, {centre.x + size * 0.18f, centre.y - size * 0.30f}, gold);
    d.rect({centre.x - size * 0.18f, centre.y + size * 0.30f}, {centre.x + size * 0.18f, centre.y + size * 0.40f}, gold);
    d.line({centre.x, centre.y + size * 0.40f}, {centre.x, top.y + size}, 1.5f, gold);
}

// A pot of leaves standing on `foot`, `size` tall.
void potted_plant(Drawing& d, Point foot, float size)
{
    // The lower leaves reach down to about 0.41 of the size above the foot, below the pot's rim at
    // 0.45, so the pot is drawn after them to cover their ends.
    for (const Point& at : {Point{-0.18f, -0.62f}, Point{0.18f, -0.60f}, Point{0.0f, -0.78f}})
        d.circle({foot.x + at.x * size, foot.y + at.y * size}, size * 0.21f, leaf);
    d.polygon({{foot.x - size * 0.28f, foot.y - size * 0.45f}, {foot.x + size * 0.28f, foot.y - size * 0.45f},
                  {foot.x + size * 0.2f, foot.y}, {foot.x - size * 0.2f, foot.y}},
        Color{0.72f, 0.40f, 0.26f, 1.0f});
}

// A cat sitting on `foot`, `size` tall, its tail curled up beside it.
void sitting_cat(Drawing& d, Point foot, float size, Color coat)
{
    d.polyline({{foot.x - size * 0.2f, foot.y - size * 0.06f}, {foot.x - size * 0.38f, foot.y - size * 0.16f},
                   {foot.x - size * 0.40f, foot.y - size * 0.42f}},
        size * 0.08f, coat);
    // The body's centre is as far above the foot as its half height, 0.28, so the cat rests
    // exactly on `foot`. Its top at 0.56 runs into the head, which starts at 0.49, and the single
    // coat colour hides the join.
    d.ellipse({foot.x, foot.y - size * 0.28f}, size * 0.24f, size * 0.28f, coat);
    const Point head{foot.x + size * 0.06f, foot.y - size * 0.66f};
    d.circle(head, size * 0.17f, coat);
    d.polygon({{head.x - size * 0.16f, head.y - size * 0.04f}, {head.x - size * 0.12f, head.y - size * 0.30f}, {head.x - size * 0.02f, head.y - size * 0.12f}},
        coat);
    d.polygon({{head.x + size * 0.16f, head.y - size * 0.04f}, {head.x + size * 0.12f, head.y - size * 0.30f}, {head.x + size * 0.02f, head.y - size * 0.12f}},
        coat);
}

// A clock face showing `hours` (0 to 12, fractions for the minutes).
void clock(Drawing& d, Point centre, float radius, float hours)
{
    // Only the fraction of the hour turns the minute hand, while the whole value turns the hour
    // hand: 10 + 10/60 puts the minute hand at 60 degrees and the hour hand at 305.
    const float minute_angle = (hours - std::floor(hours)) * 6.2832f;
    const float hour_angle = hours / 12.0f * 6.2832f;
    d.circle(centre, radius, palette::paper);
    d.ring(centre, radius, 2.0f, palette::roof);
    // Angles count clockwise from twelve, so x takes the sine and y the negative cosine, since y
    // grows downward: at three o'clock the hour hand points straight to the right.
    d.line(centre, {centre.x + std::sin(hour_angle) * radius * 0.55f, centre.y - std::cos(hour_angle) * radius * 0.55f}, 2.4f, palette::ink);
    d.line(centre, {centre.x + std::sin(minute_angle) * radius * 0.8f, centre.y - std::cos(minute_angle) * radius * 0.8f}, 2.0f, palette::ink);
}

// A window with a light frame and a cross of bars.
void window(Drawing& d, Point min, Point max, Color pane)
{
    d.rect(min, max, palette::paper);
    d.rect({min.x + 3.0f, min.y + 3.0f}, {max.x - 3.0f, max.y - 3.0f}, pane);
    d.line({(min.x + max.x) * 0.5f, min.y}, {(min.x + max.x) * 0.5f, max.y}, 2.0f, palette::paper);
    d.line({min.x, (min.y + max.y) * 0.5f}, {max.x, (min.y + max.y) * 0.5f}, 2.0f, palette::paper);
}

// The old street climbs under the bridge of the rail line, lanterns hung along the shop fronts.
Drawing old_street(Look look)
{
    const bool changed = look == Look::changed;
    Drawing d(width, height);
    const float horizon = h * 0.42f;
    sky(d, horizon);
    hills(d, horizon);
    sky_lantern(d, {w * 0.86f, h * 0.12f}, h * 0.07f);
    shop_houses(d, -w * 0.02f, w * 1.02f, h * 0.80f, h * 0.36f);
    d.rect({0, h * 0.8f}, {w, h}, Color{0.48f, 0.46f, 0.45f, 1.0f});
    for (float y : {300.0f, 322.0f, 346.0f})
        d.line({0, y}, {w, y}, 1.5f, Color{0.36f, 0.35f, 0.35f, 0.7f});

    // The bridge's piers, its deck and, on it, the train.
    for (float x : {150.0f, 314.0f})
        d.rect({x, 118.0f}, {x + 16.0f, h * 0.8f}, Color{0.52f, 0.52f, 0.50f, 1.0f});
    d.rect({0, 96.0f}, {w, 118.0f}, concrete);
    d.rect({0, 118.0f}, {w, 124.0f}, Color{0.40f, 0.40f, 0.40f, 1.0f});
    d.line({0, 94.0f}, {w, 94.0f}, 4.0f, Color{0.50f, 0.50f, 0.48f, 1.0f});
    d.rounded_rect({30.0f, 56.0f}, {250.0f, 94.0f}, 8.0f, Color{0.93f, 0.90f, 0.80f, 1.0f});
    d.rect({30.0f, 80.0f}, {250.0f, 86.0f}, Color{0.20f, 0.40f, 0.70f, 1.0f});
    for (int i = 0; i < 6; ++i) {
        const float x = 46.0f + 34.0f * static_cast<float>(i);
        d.rect({x, 63.0f}, {x + 20.0f, 76.0f}, glass);
    }

    // The two lanterns before the taller middle house hang 10 pixels higher, as its shop front
    // also begins higher: at a height of 360 about y 230 against 238 for its neighbours. The sixth
    // lantern, at x 274, stays out of this list because its colour depends on the look.
    for (const Point& top : {Point{40, 226}, Point{107, 226}, Point{206, 216}, Point{372, 226}, Point{440, 226}})
        hanging_lantern(d, top, 26.0f, lantern_red);
    // One lantern is not red; a cat sits on the bridge; the plant by the pier is gone.
    hanging_lantern(d, {274.0f, 216.0f}, 26.0f, changed ? Color{0.20f, 0.62f, 0.66f, 1.0f} : lantern_red);
    // The cat's foot at 92 is the top of the rail line, 94 less half its width of 4, and x 392 is
    // clear of the train, which ends at 250. The plant is drawn in the unchanged look alone, so
    // this branch makes two differences.
    if (changed)
        sitting_cat(d, {392.0f, 92.0f}, 30.0f, Color{0.18f, 0.16f, 0.16f, 1.0f});
    else
        potted_plant(d, {176.0f, 300.0f}, 30.0f);
    vignette(d);
    return d;
}

// Jingtong's wooden station house, its platform, and the rack of wishing bamboo tubes.
Drawing jingtong_station(Look look)
{
    const bool changed = look == Look::changed;
    Drawing d(width, height);
    const float horizon = h * 0.52f;
    sky(d, horizon);
    hills(d, horizon);
    d.rect({52.0f, 150.0f}, {60.0f, 250.0f}, Color{0.34f, 0.24f, 0.18f, 1.0f});
    for (const Point& crown : {Point{56, 140}, Point{36, 162}, Point{78, 160}})
        d.circle(crown, 26.0f, leaf);

    // The station house: dark boards under a grey roof, the clock in its gable.
    d.rect({130.0f, 175.0f}, {350.0f, 285.0f}, Color{0.36f, 0.24f, 0.16f, 1.0f});
    for (float x = 136.0f; x < 348.0f; x += 10.0f)
        d.line({x, 176.0f}, {x, 284.0f}, 1.5f, Color{0.26f, 0.17f, 0.11f, 0.6f});
    d.polygon({{112.0f, 180.0f}, {368.0f, 180.0f}, {330.0f, 128.0f}, {150.0f, 128.0f}}, Color{0.24f, 0.24f, 0.27f, 1.0f});
    d.polygon({{196.0f, 180.0f}, {284.0f, 180.0f}, {240.0f, 134.0f}}, Color{0.32f, 0.32f, 0.35f, 1.0f});
    d.line({150.0f, 128.0f}, {330.0f, 128.0f}, 4.0f, Color{0.16f, 0.16f, 0.18f, 1.0f});
    d.rect({190.0f, 184.0f}, {290.0f, 200.0f}, palette::paper);
    d.rect({222.0f, 222.0f}, {258.0f, 285.0f}, Color{0.26f, 0.17f, 0.11f, 1.0f});
    // The row has a fourth window at x 182, between the first one and the door; it is drawn near
    // the end because its pane depends on the look.
    for (float x : {142.0f, 266.0f, 306.0f})
        window(d, {x, 214.0f}, {x + 32.0f, 250.0f}, glass);

    d.rect({0, 285.0f}, {w, 312.0f}, Color{0.60f, 0.59f, 0.57f, 1.0f});
    d.rect({0, 308.0f}, {w, 313.0f}, Color{0.95f, 0.80f, 0.25f, 1.0f});
    d.rect({0, 314.0f}, {w, h}, palette::ballast);
    for (float x = 4.0f; x < w; x += 24.0f)
        d.rect({x, 322.0f}, {x + 10.0f, 352.0f}, palette::sleeper);
    for (float y : {328.0f, 346.0f})
        d.line({0, y}, {w, y}, 4.0f, palette::rail);

    // The wishing tubes hang from a bar between two posts.
    for (float x : {372.0f, 468.0f})
        d.rect({x - 3.0f, 192.0f}, {x + 3.0f, 285.0f}, palette::wood);
    d.line({366.0f, 196.0f}, {474.0f, 196.0f}, 4.0f, palette::wood);
    // Eight tubes, from x 380 to 464 in steps of 12. The fourth is at 380 + 3 * 12 = 416, the one
    // the changed look paints over, so a new start or step must be carried over to that rectangle
    // and to the point in all().
    for (float x = 380.0f; x < 465.0f; x += 12.0f) {
        d.line({x, 198.0f}, {x, 210.0f}, 1.0f, palette::roof);
        d.rect({x - 3.5f, 210.0f}, {x + 3.5f, 236.0f}, Color{0.80f, 0.72f, 0.42f, 1.0f});
        d.line({x - 3.5f, 222.0f}, {x + 3.5f, 222.0f}, 1.5f, Color{0.60f, 0.52f, 0.28f, 1.0f});
    }

    // The clock is wrong, one tube is red, and a window the real one keeps dark is lit.
    clock(d, {240.0f, 162.0f}, 11.0f, changed ? 4.0f + 40.0f / 60.0f : 10.0f + 10.0f / 60.0f);
    if (changed) {
        // Covers the tube at 416 exactly, 3.5 pixels to either side and its band included, so it
        // has to come after the loop.
        d.rect({412.5f, 210.0f}, {419.5f, 236.0f}, Color{0.82f, 0.22f, 0.18f, 1.0f});
    }
    window(d, {182.0f, 214.0f}, {214.0f, 250.0f}, changed ? lamp : glass);
    vignette(d);
    return d;
}

// Shifen waterfall: a wide curtain of water over a ledge of rock into its pool.
Drawing shifen_waterfall(Look look)
{
    const bool changed = look == Look::changed;
    Drawing d(width, height);
    const float horizon = h * 0.30f;
    sky(d, horizon);
    hills(d, horizon);
    for (float x = 0.0f; x <= w; x += 28.0f)
        d.circle({x, 132.0f + 6.0f * std::sin(x * 0.11f)}, 24.0f, Color{0.16f, 0.30f, 0.22f, 1.0f});
    d.rect({0, 140.0f}, {w, 230.0f}, Color{0.16f, 0.30f, 0.22f, 1.0f});

    d.polygon({{70.0f, 150.0f}, {410.0f, 150.0f}, {430.0f, 216.0f}, {50.0f, 216.0f}}, rock);
    for (float y : {168.0f, 186.0f, 204.0f})
        d.line({64.0f, y}, {416.0f, y}, 2.0f, Color{0.34f, 0.31f, 0.28f, 0.8f});
    d.rect({140.0f, 142.0f}, {340.0f, 152.0f}, water);
    d.polygon({{150.0f, 150.0f}, {330.0f, 150.0f}, {338.0f, 222.0f}, {142.0f, 222.0f}},
        Paint(Color{0.93f, 0.97f, 1.0f, 1.0f}, {0, 150.0f}, Color{0.74f, 0.86f, 0.95f, 1.0f}, {0, 222.0f}));
    for (float x = 156.0f; x < 330.0f; x += 12.0f)
        d.line({x, 152.0f}, {x + 2.0f, 220.0f}, 2.0f, Color{0.66f, 0.80f, 0.92f, 0.6f});

    d.ellipse({240.0f, 258.0f}, 200.0f, 42.0f, water);
    // The foam softens the line where the curtain, ending at 222, meets the pool, whose top is at
    // 258 - 42 = 216. It is 224 wide against 196 for the curtain's foot, so it reaches past both
    // corners.
    d.ellipse({240.0f, 224.0f}, 112.0f, 12.0f, Color{0.96f, 0.98f, 1.0f, 0.85f});
    d.polygon({{0, 300.0f}, {120.0f, 292.0f}, {160.0f, h}, {0, h}}, Color{0.38f, 0.36f, 0.33f, 1.0f});
    d.polygon({{350.0f, h}, {380.0f, 298.0f}, {w, 290.0f}, {w, h}}, Color{0.38f, 0.36f, 0.33f, 1.0f});
    for (const Point& crown : {Point{24, 104}, Point{60, 120}})
        d.circle(crown, 30.0f, Color{0.20f, 0.38f, 0.25f, 1.0f});

    // A tree above the falls has turned, a fish leaps, and a rock in the pool is gone.
    d.rect({437.0f, 126.0f}, {443.0f, 150.0f}, Color{0.34f, 0.24f, 0.18f, 1.0f});
    d.circle({440.0f, 112.0f}, 20.0f, changed ? Color{0.88f, 0.42f, 0.20f, 1.0f} : Color{0.20f, 0.40f, 0.26f, 1.0f});
    if (changed) {
        d.polygon({{356.0f, 252.0f}, {348.0f, 243.0f}, {350.0f, 259.0f}}, Color{0.95f, 0.55f, 0.25f, 1.0f});
        d.polygon({{356.0f, 252.0f}, {366.0f, 240.0f}, {380.0f, 238.0f}, {387.0f, 244.0f}, {378.0f, 252.0f}, {366.0f, 255.0f}},
            Color{0.95f, 0.55f, 0.25f, 1.0f});
        d.circle({380.0f, 243.0f}, 1.8f, palette::ink);
        for (const Point& drop : {Point{360, 264}, Point{372, 265}, Point{384, 262}})
            d.circle(drop, 2.2f, Color{0.96f, 0.98f, 1.0f, 1.0f});
    } else {
        d.ellipse({112.0f, 268.0f}, 16.0f, 9.0f, Color{0.30f, 0.28f, 0.26f, 1.0f});
        d.ellipse({108.0f, 265.0f}, 7.0f, 3.0f, Color{0.48f, 0.46f, 0.42f, 1.0f});
    }
    vignette(d);
    return d;
}

// The Jing'an suspension bridge hung between its two towers over the river.
Drawing jingan_bridge(Look look)
{
    const bool changed = look == Look::changed;
    Drawing d(width, height);
    const float horizon = h * 0.45f;
    sky(d, horizon);
    hills(d, horizon);
    d.rect({0, 232.0f}, {w, h}, Paint(Color{0.30f, 0.50f, 0.58f, 1.0f}, {0, 232.0f}, Color{0.18f, 0.34f, 0.42f, 1.0f}, {0, h}));
    // The remainders scatter the ripples without a random source, so both looks get the same ones
    // and no stray difference appears. With w at 480, i = 12 gives 455, which wraps to 15 and
    // lands at x 25; y stays between 250 and 350.
    for (int i = 0; i < 14; ++i) {
        const float x = std::fmod(37.0f * static_cast<float>(i) + 11.0f, w - 40.0f) + 10.0f;
        const float y = 250.0f + std::fmod(53.0f * static_cast<float>(i), 100.0f);
        d.line({x, y}, {x + 18.0f, y}, 1.5f, Color{0.70f, 0.84f, 0.90f, 0.5f});
    }
    d.polygon({{0, 196.0f}, {96.0f, 208.0f}, {116.0f, 250.0f}, {0, 262.0f}}, Color{0.30f, 0.40f, 0.30f, 1.0f});
    d.polygon({{w, 196.0f}, {384.0f, 208.0f}, {364.0f, 250.0f}, {w, 262.0f}}, Color{0.30f, 0.40f, 0.30f, 1.0f});

    // Both curves are parabolas around the middle at x 240. The cable is at 102 over the towers, x
    // 80 and 400, and sags to 190; the deck is at 220 at its ends, x 40 and 440, and at 228 in the
    // middle. Larger y is lower, so the shortest hanger is 228 - 190 = 38 pixels.
    auto cable_y = [](float x) { return 102.0f + 88.0f * (1.0f - std::pow((x - 240.0f) / 160.0f, 2.0f)); };
    auto deck_y = [](float x) { return 220.0f + 8.0f * (1.0f - std::pow((x - 240.0f) / 200.0f, 2.0f)); };
    // The hangers come first so that the cable and the deck cover their ends. They run from 96 to
    // 384, leaving out x 80 and 400, where the towers stand.
    for (float x = 96.0f; x < 400.0f; x += 16.0f)
        d.line({x, cable_y(x)}, {x, deck_y(x)}, 1.2f, palette::rail);
    std::vector<Point> cable;
    std::vector<Point> deck;
    for (float x = 80.0f; x <= 400.0f; x += 10.0f)
        cable.push_back({x, cable_y(x)});
    for (float x = 40.0f; x <= 440.0f; x += 10.0f)
        deck.push_back({x, deck_y(x)});
    d.polyline(cable, 2.5f, palette::paper);
    // The side cables meet the main one at y 102, which is what cable_y gives at x 80 and 400; the
    // towers are painted later and hide the joints.
    d.polyline({{20.0f, 204.0f}, {80.0f, 102.0f}}, 2.5f, palette::paper);
    d.polyline({{460.0f, 204.0f}, {400.0f, 102.0f}}, 2.5f, palette::paper);
    d.polyline(deck, 6.0f, palette::wood);
    for (float x : {80.0f, 400.0f}) {
        d.rect({x - 7.0f, 100.0f}, {x + 7.0f, 232.0f}, Color{0.78f, 0.22f, 0.18f, 1.0f});
        d.rect({x - 10.0f, 96.0f}, {x + 10.0f, 104.0f}, Color{0.60f, 0.16f, 0.14f, 1.0f});
    }

    // A flag flies on the far tower and a boat is out on the water; the near tower's lamp is gone.
    if (changed) {
        d.line({400.0f, 74.0f}, {400.0f, 96.0f}, 2.0f, palette::roof);
        d.polygon({{401.0f, 74.0f}, {422.0f, 80.0f}, {401.0f, 87.0f}}, Color{0.25f, 0.65f, 0.40f, 1.0f});
        d.circle({300.0f, 286.0f}, 5.0f, Color{0.95f, 0.80f, 0.60f, 1.0f});
        d.rect({295.0f, 290.0f}, {305.0f, 298.0f}, Color{0.85f, 0.30f, 0.25f, 1.0f});
        d.polygon({{276.0f, 296.0f}, {324.0f, 296.0f}, {316.0f, 308.0f}, {284.0f, 308.0f}}, Color{0.55f, 0.34f, 0.22f, 1.0f});
        d.line({282.0f, 298.0f}, {318.0f, 298.0f}, 1.5f, Color{0.80f, 0.62f, 0.42f, 1.0f});
    } else {
        // The bracket starts at the tower's middle and reaches 3 pixels past its edge at 87. The
        // lamp, with a radius of 6 around y 146, touches it from below at 140.
        d.line({80.0f, 140.0f}, {90.0f, 140.0f}, 2.0f, palette::roof);
        d.circle({92.0f, 146.0f}, 6.0f, lamp);
    }
    vignette(d);
    return d;
}

// Shifen's old street: the rail line runs right past the shop fronts and lanterns go up.
Drawing shifen_old_street(Look look)
{
    const bool changed = look == Look::changed;
    Drawing d(width, height);
    const float horizon = h * 0.40f;
    sky(d, horizon);
    hills(d, horizon);
    sky_lantern(d, {120.0f, 60.0f}, 40.0f);
    sky_lantern(d, {300.0f, 40.0f}, 28.0f);
    sky_lantern(d, {420.0f, 84.0f}, 34.0f);
    shop_houses(d, -w * 0.04f, w * 1.04f, h * 0.70f, h * 0.30f);

    d.rect({0, 252.0f}, {w, 262.0f}, Color{0.60f, 0.59f, 0.57f, 1.0f});
    d.rect({0, 262.0f}, {w, 340.0f}, palette::ballast);
    for (float x = 2.0f; x < w; x += 22.0f)
        d.rect({x, 270.0f}, {x + 9.0f, 332.0f}, palette::sleeper);
    // The rails at 282 and 318 both lie over the sleepers, which run from 270 to 332. The dog of
    // the changed look has its body from 295 to 309, so it fits between them.
    for (float y : {282.0f, 318.0f})
        d.line({0, y}, {w, y}, 4.0f, palette::rail);
    d.rect({0, 340.0f}, {w, h}, Color{0.60f, 0.59f, 0.57f, 1.0f});
    d.line({440.0f, 200.0f}, {440.0f, 262.0f}, 4.0f, palette::roof);
    d.rounded_rect({432.0f, 184.0f}, {448.0f, 216.0f}, 4.0f, Color{0.14f, 0.14f, 0.16f, 1.0f});
    // This lower lamp stays dark in both looks; the upper one is drawn apart from it, as its
    // colour depends on the look.
    d.circle({440.0f, 207.0f}, 5.0f, Color{0.30f, 0.30f, 0.32f, 1.0f});

    // The signal shows green, a dog sleeps between the rails, and a shop's sign is gone.
    d.circle({440.0f, 193.0f}, 6.0f, changed ? Color{0.30f, 0.90f, 0.45f, 1.0f} : Color{0.95f, 0.25f, 0.20f, 1.0f});
    if (changed) {
        d.line({120.0f, 300.0f}, {108.0f, 294.0f}, 3.0f, fur);
        d.ellipse({130.0f, 302.0f}, 16.0f, 7.0f, fur);
        d.circle({147.0f, 297.0f}, 7.0f, fur);
        d.polygon({{143.0f, 292.0f}, {150.0f, 291.0f}, {146.0f, 301.0f}}, Color{0.44f, 0.30f, 0.18f, 1.0f});
    } else {
        d.rect({173.0f, 164.0f}, {191.0f, 206.0f}, Color{0.78f, 0.18f, 0.14f, 1.0f});
        for (float y : {172.0f, 184.0f, 196.0f})
            d.rect({178.0f, y}, {186.0f, y + 6.0f}, palette::paper);
    }
    vignette(d);
    return d;
}

} // namespace

const std::array<Stage, count>& all()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The points follow the order in which each function's comment names its changes, and
    // they are typed in by hand: (274, 230) is the middle of the lantern hung from 216, as 216 +
    // 0.55 * 26 = 230.3. Where the changed look leaves something out, the point marks its empty
    // place, as (176, 285) does for the plant.
    static const std::array<Stage, count> stages{{
        {ArtBook::stage_old_street, old_street, {{274.0f, 230.0f}, {392.0f, 78.0f}, {176.0f, 285.0f}}},
        {ArtBook::stage_jingtong_station, jingtong_station, {{240.0f, 162.0f}, {416.0f, 223.0f}, {198.0f, 232.0f}}},
        {ArtBook::stage_shifen_waterfall, shifen_waterfall, {{440.0f, 112.0f}, {367.0f, 250.0f}, {112.0f, 267.0f}}},
        {ArtBook::stage_jingan_bridge, jingan_bridge, {{408.0f, 85.0f}, {300.0f, 297.0f}, {88.0f, 144.0f}}},
        {ArtBook::stage_shifen_old_street, shifen_old_street, {{440.0f, 193.0f}, {130.0f, 299.0f}, {182.0f, 185.0f}}},
    }};
    return stages;
}

} // namespace pingxi::stages
