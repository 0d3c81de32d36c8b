#include "app/art/cafe_model.h"

#include "app/art/photographs.h"
#include "app/art/scenery.h"

namespace pingxi::cafe_model {

namespace {

constexpr float front = 50.0f;
constexpr Color plaster{0.86f, 0.80f, 0.70f, 1.0f};
constexpr Color brick{0.58f, 0.30f, 0.24f, 1.0f};
constexpr Color roof{0.26f, 0.24f, 0.27f, 1.0f};
constexpr Color glass{0.20f, 0.27f, 0.36f, 1.0f};
constexpr Color wood{0.50f, 0.33f, 0.22f, 1.0f};
constexpr Color sign{0.16f, 0.14f, 0.12f, 1.0f};
// The letters are painted like the trim, so that they hide among it.
constexpr Color trim{0.93f, 0.78f, 0.42f, 1.0f};

constexpr float stroke = 0.7f;
constexpr float depth = 0.4f;

Block bar(float x0, float y0, float x1, float y1)
{
    const float cx = (x0 + x1) * 0.5f;
    const float cy = (y0 + y1) * 0.5f;
    return {{cx, cy, 0.0f}, {std::max(x1 - x0, stroke), std::max(y1 - y0, stroke), depth}, trim};
}

// The strokes of each letter in a 3 x 4 box around its centre.
std::vector<Block> strokes_of(const std::string& name)
{
    if (name == "P")
        return {bar(-1.5f, -2.0f, -1.5f, 2.0f), bar(-1.5f, 2.0f, 1.2f, 2.0f), bar(1.2f, 0.2f, 1.2f, 2.0f), bar(-1.5f, 0.2f, 1.2f, 0.2f)};
    if (name == "I")
        return {bar(0.0f, -2.0f, 0.0f, 2.0f), bar(-1.0f, 2.0f, 1.0f, 2.0f), bar(-1.0f, -2.0f, 1.0f, -2.0f)};
    if (name == "N")
        return {bar(-1.5f, -2.0f, -1.5f, 2.0f), bar(1.5f, -2.0f, 1.5f, 2.0f), bar(-0.9f, 1.4f, -0.3f, 0.4f),
            bar(-0.3f, 0.4f, 0.3f, -0.4f), bar(0.3f, -0.4f, 0.9f, -1.4f)};
    if (name == "G")
        return {bar(-1.5f, -2.0f, -1.5f, 2.0f), bar(-1.5f, 2.0f, 1.5f, 2.0f), bar(-1.5f, -2.0f, 1.5f, -2.0f),
            bar(1.5f, -2.0f, 1.5f, 0.0f), bar(0.2f, 0.0f, 1.5f, 0.0f)};
    // X: two diagonals of short steps.
    std::vector<Block> x;
    for (int i = -3; i <= 3; ++i) {
        const float t = static_cast<float>(i) * 0.6f;
        x.push_back({{t, t * 1.2f, 0.0f}, {stroke, stroke, depth}, trim});
        x.push_back({{t, -t * 1.2f, 0.0f}, {stroke, stroke, depth}, trim});
    }
    return x;
}

} // namespace

std::vector<Block> building()
{
    std::vector<Block> blocks{
        // The bath house: two storeys of plaster on a brick footing.
        {{0.0f, 13.0f, front + 10.0f}, {48.0f, 26.0f, 20.0f}, plaster},
        {{0.0f, 1.5f, front - 0.3f}, {48.6f, 3.0f, 0.8f}, brick},
        // Its roof and the tall chimney of the old boiler.
        {{0.0f, 27.5f, front + 10.0f}, {52.0f, 3.0f, 22.0f}, roof},
        {{17.0f, 34.0f, front + 6.0f}, {4.0f, 12.0f, 4.0f}, brick},
        // The door and the sign board over it.
        {{0.0f, 5.5f, front - 0.3f}, {7.0f, 11.0f, 0.6f}, wood},
        {{0.0f, 14.0f, front - 0.4f}, {20.0f, 3.6f, 0.6f}, sign},
    };
    // Windows: four below, five above, each with its lintel.
    for (int i = 0; i < 4; ++i) {
        const float x = -19.0f + 12.7f * static_cast<float>(i);
        if (i == 1 || i == 2)
            continue;
        blocks.push_back({{x, 6.5f, front - 0.3f}, {6.0f, 6.0f, 0.6f}, glass});
        blocks.push_back({{x, 10.0f, front - 0.4f}, {7.0f, 0.8f, 0.8f}, wood});
    }
    for (int i = 0; i < 5; ++i) {
        const float x = -19.2f + 9.6f * static_cast<float>(i);
        blocks.push_back({{x, 20.5f, front - 0.3f}, {5.0f, 6.0f, 0.6f}, glass});
        blocks.push_back({{x, 24.0f, front - 0.4f}, {6.0f, 0.8f, 0.8f}, wood});
    }
    return blocks;
}

std::vector<Letter> letters()
{
    // Away from the middle of the front, where the overview's centre rests.
    const std::pair<const char*, Vec3> places[] = {
        {"P", {-21.0f, 14.5f, front - 0.8f}},
        {"I", {-4.8f, 5.5f, front - 0.8f}},
        {"N", {8.0f, 14.0f, front - 0.9f}},
        {"G", {17.0f, 37.0f, front + 3.6f}},
        {"X", {19.0f, 6.5f, front - 0.9f}},
    };
    std::vector<Letter> found;
    for (const auto& [name, at] : places)
        found.push_back({name, at, {3.6f, 4.6f, 1.0f}, strokes_of(name)});
    return found;
}

Drawing front_photo()
{
    using namespace scenery;
    const float w = static_cast<float>(photographs::width);
    const float h = static_cast<float>(photographs::height);
    Drawing d(photographs::width, photographs::height);
    const float horizon = h * 0.7f;
    sky(d, horizon);
    hills(d, horizon);
    // The front, as the puzzle's overview shows it.
    const float left = w * 0.1f;
    const float right = w * 0.9f;
    const float top = h * 0.28f;
    const float ground = h * 0.92f;
    d.rect({left - w * 0.03f, top - h * 0.06f}, {right + w * 0.03f, top + h * 0.01f}, palette::roof);
    d.rect({w * 0.74f, top - h * 0.2f}, {w * 0.8f, top - h * 0.06f}, brick);
    d.rect({left, top}, {right, ground}, plaster);
    d.rect({left, ground - h * 0.05f}, {right, ground}, brick);
    for (int i = 0; i < 5; ++i) {
        const float x = left + (right - left) * (0.1f + 0.2f * static_cast<float>(i));
        d.rect({x - w * 0.04f, top + h * 0.06f}, {x + w * 0.04f, top + h * 0.2f}, glass);
    }
    d.rect({w * 0.33f, top + h * 0.27f}, {w * 0.67f, top + h * 0.35f}, sign);
    d.rect({w * 0.45f, top + h * 0.38f}, {w * 0.55f, ground - h * 0.05f}, wood);
    // Warm light from the door and the sign's lettering.
    glow(d, {w * 0.5f, top + h * 0.31f}, h * 0.12f, palette::lantern_top);
    for (float x = w * 0.37f; x < w * 0.64f; x += w * 0.055f)
        d.rect({x, top + h * 0.295f}, {x + w * 0.03f, top + h * 0.325f}, trim);
    vignette(d);
    return d;
}

} // namespace pingxi::cafe_model
