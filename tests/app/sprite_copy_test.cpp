// A sprite that is not turned is copied to the screen row by row, scaled
// where it must be, instead of going through the general filler: the pixels
// must be the very ones the general filler gives, at any offset and scale,
// with any tint, behind nearer things and cut at the screen's edges. (Where a
// pixel's centre falls exactly on a texel's edge, the filler's pick is its
// rounding's; the placements keep the centres off the edges.)
#include "platform/render/rasterizer.h"
#include "platform/render/ui_painter.h"
#include "platform/ui/sprite.h"

#include <glm/common.hpp>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <random>

namespace pingxi {
namespace {

constexpr int screen_width = 64;
constexpr int screen_height = 48;

// Every pixel different, with clear, opaque and half-clear ones among them.
Sprite pattern(int width, int height)
{
    Sprite sprite;
    sprite.name = "pattern";
    sprite.width = width;
    sprite.height = height;
    std::mt19937 random(static_cast<unsigned>(width * 131 + height));
    for (int i = 0; i < width * height; ++i) {
        const std::uint32_t alpha = i % 7 == 0 ? 0 : i % 3 == 0 ? random() % 256 : 255;
        sprite.rgba.pixels().push_back(pack_rgba(random() % 256, random() % 256, random() % 256, alpha));
    }
    return sprite;
}

RgbaImage backdrop()
{
    RgbaImage image;
    image.resize(screen_width, screen_height);
    for (int i = 0; i < screen_width * screen_height; ++i)
        image.pixels[i] = pack_rgba(i % 251, (i * 7) % 253, (i * 13) % 255, 255);
    return image;
}

// Where a sprite lies on the screen, in pixels from the top left, and how far.
struct Placement {
    const char* name;
    int sprite_width;
    int sprite_height;
    float left, top, right, bottom;
    float w;
    std::uint32_t tint = 0xffffffffu;
};

void PrintTo(const Placement& placement, std::ostream* out) { *out << placement.name; }

const Placement placements[] = {
    {"unscaled", 16, 12, 8.0f, 8.0f, 24.0f, 20.0f, 1.0f},
    {"unscaled between pixels", 16, 12, 8.3f, 5.7f, 24.3f, 17.7f, 2.0f},
    {"doubled", 8, 6, 10.0f, 10.0f, 26.0f, 22.0f, 3.0f},
    {"halved", 32, 24, 2.0f, 2.0f, 18.0f, 14.0f, 1.0f},
    {"stretched", 13, 7, 3.2f, 4.9f, 50.1f, 40.3f, 5.0f},
    {"past the screen's edges", 20, 14, -10.35f, -6.2f, 70.6f, 52.1f, 1.5f},
    {"tinted see-through", 9, 11, 5.5f, 3.25f, 41.0f, 30.5f, 2.0f, pack_rgba(255, 128, 64, 150)},
};

class SpriteCopy : public ::testing::TestWithParam<Placement> {};

// A corner of the placement in clip space, at its w.
Rasterizer::Corner corner(const Placement& p, float x, float y, Vec2 uv)
{
    const float ndc_x = x / screen_width * 2.0f - 1.0f;
    const float ndc_y = 1.0f - y / screen_height * 2.0f;
    return {{ndc_x * p.w, ndc_y * p.w, 0.0f, p.w}, uv};
}

TEST_P(SpriteCopy, TheRasterizerCopiesTheGeneralFillersPixels)
{
    const Placement& p = GetParam();
    const Sprite sprite = pattern(p.sprite_width, p.sprite_height);
    const Rasterizer::Corner low_left = corner(p, p.left, p.bottom, {0.0f, 0.0f});
    const Rasterizer::Corner low_right = corner(p, p.right, p.bottom, {1.0f, 0.0f});
    const Rasterizer::Corner high_right = corner(p, p.right, p.top, {1.0f, 1.0f});
    const Rasterizer::Corner high_left = corner(p, p.left, p.top, {0.0f, 1.0f});
    // Something nearer over a corner of the picture hides what lies under it.
    auto nearer = [](Rasterizer& rasterizer) {
        rasterizer.draw({-1.0f, -1.0f, 0.0f, 0.5f}, {0.0f, -0.5f, 0.0f, 0.5f}, {-0.5f, 0.25f, 0.0f, 0.5f}, pack_rgba(10, 20, 30, 255),
            Rasterizer::Blend::opaque);
    };

    RgbaImage general = backdrop();
    Rasterizer filler;
    filler.begin(general, 100.0f);
    nearer(filler);
    filler.draw_sprite(low_left, low_right, high_right, sprite, p.tint);
    filler.draw_sprite(low_left, high_right, high_left, sprite, p.tint);

    RgbaImage copied = backdrop();
    Rasterizer copier;
    copier.begin(copied, 100.0f);
    nearer(copier);
    EXPECT_TRUE(copier.draw_sprite_quad({low_left, low_right, high_right, high_left}, sprite, p.tint)) << "copied, not filled";

    ASSERT_NE(general.pixels, backdrop().pixels) << "the sprite shows";
    for (int row = 0; row < screen_height; ++row)
        for (int x = 0; x < screen_width; ++x)
            ASSERT_EQ(copied.at(x, row), general.at(x, row)) << "at " << x << ", " << row;
}

// The painter's own walk over a quad's pixels, back through its inverse a
// step at a time, as a turned widget still takes it.
RgbaImage painted_by_walk(const UiPainter::Quad& quad, const Sprite& sprite, std::uint32_t tint, const UiPainter::Clip& clip)
{
    RgbaImage image = backdrop();
    auto first_pixel_at = [](float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); };
    const Vec2 low = glm::min(quad.origin, quad.origin + quad.across + quad.up);
    const Vec2 high = glm::max(quad.origin, quad.origin + quad.across + quad.up);
    const int left = std::max(first_pixel_at(low.x), clip.left);
    const int right = std::min(first_pixel_at(high.x), clip.right);
    const int top = std::max(first_pixel_at(low.y), clip.top);
    const int bottom = std::min(first_pixel_at(high.y), clip.bottom);
    const float determinant = quad.across.x * quad.up.y - quad.across.y * quad.up.x;
    const float du_dx = quad.up.y / determinant;
    const float dv_dx = -quad.across.y / determinant;
    for (int row = top; row < bottom; ++row) {
        const Vec2 start = Vec2{left + 0.5f, row + 0.5f} - quad.origin;
        float u = (start.x * quad.up.y - start.y * quad.up.x) / determinant;
        float v = (quad.across.x * start.y - quad.across.y * start.x) / determinant;
        for (int x = left; x < right; ++x, u += du_dx, v += dv_dx) {
            if (u < 0.0f || u >= 1.0f || v < 0.0f || v >= 1.0f)
                continue;
            const int sx = std::min(static_cast<int>(u * sprite.width), sprite.width - 1);
            const int sy = std::min(static_cast<int>((1.0f - v) * sprite.height), sprite.height - 1);
            lay_texel(image.pixels[static_cast<std::size_t>(row) * screen_width + x], sprite.rgba[static_cast<std::size_t>(sy) * sprite.width + sx], tint);
        }
    }
    return image;
}

TEST_P(SpriteCopy, ThePainterCopiesWhatItsWalkGives)
{
    const Placement& p = GetParam();
    const Sprite sprite = pattern(p.sprite_width, p.sprite_height);
    const UiPainter::Quad quad{{p.left, p.bottom}, {p.right - p.left, 0.0f}, {0.0f, p.top - p.bottom}};
    const Color tint{red_of(p.tint) / 255.0f, green_of(p.tint) / 255.0f, blue_of(p.tint) / 255.0f, alpha_of(p.tint) / 255.0f};
    // Inside a mask that cuts the picture's right side.
    const UiPainter::Clip clip{0, 0, screen_width * 3 / 4, screen_height};

    RgbaImage image = backdrop();
    UiPainter painter(nullptr);
    painter.set_target(image);
    painter.set_clip(clip);
    painter.fill(quad, &sprite, tint);
    const RgbaImage walked = painted_by_walk(quad, sprite, pack_color(tint), clip);
    ASSERT_NE(walked.pixels, backdrop().pixels) << "the sprite shows";
    for (int row = 0; row < screen_height; ++row)
        for (int x = 0; x < screen_width; ++x)
            ASSERT_EQ(image.at(x, row), walked.at(x, row)) << "at " << x << ", " << row;
}

INSTANTIATE_TEST_SUITE_P(Placements, SpriteCopy, ::testing::ValuesIn(placements),
    [](const ::testing::TestParamInfo<Placement>& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

// A turned or mirrored sprite, or one seen at a slant, is left to the filler.
TEST(SpriteCopyRefused, ATurnedOrSlantedQuadIsFilled)
{
    const Sprite sprite = pattern(8, 8);
    RgbaImage image = backdrop();
    Rasterizer rasterizer;
    rasterizer.begin(image, 100.0f);
    const Rasterizer::Corner upright[4] = {
        {{-0.5f, -0.5f, 0.0f, 1.0f}, {0.0f, 0.0f}}, {{0.5f, -0.5f, 0.0f, 1.0f}, {1.0f, 0.0f}},
        {{0.5f, 0.5f, 0.0f, 1.0f}, {1.0f, 1.0f}}, {{-0.5f, 0.5f, 0.0f, 1.0f}, {0.0f, 1.0f}}};
    EXPECT_TRUE(rasterizer.draw_sprite_quad({upright[0], upright[1], upright[2], upright[3]}, sprite, 0xffffffffu));
    EXPECT_FALSE(rasterizer.draw_sprite_quad({upright[1], upright[0], upright[3], upright[2]}, sprite, 0xffffffffu)) << "mirrored";
    Rasterizer::Corner slanted[4] = {upright[0], upright[1], upright[2], upright[3]};
    slanted[1].position.w = slanted[2].position.w = 2.0f;
    EXPECT_FALSE(rasterizer.draw_sprite_quad({slanted[0], slanted[1], slanted[2], slanted[3]}, sprite, 0xffffffffu)) << "at a slant";
    Rasterizer::Corner turned[4] = {upright[0], upright[1], upright[2], upright[3]};
    turned[1].position.y += 0.1f;
    EXPECT_FALSE(rasterizer.draw_sprite_quad({turned[0], turned[1], turned[2], turned[3]}, sprite, 0xffffffffu)) << "turned";
}

} // namespace
} // namespace pingxi
