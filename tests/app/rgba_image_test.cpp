#include "platform/render/rgba_image.h"

#include <gtest/gtest.h>

namespace pingxi {
namespace {

TEST(BlendOver, EveryChannelMixesByAlphaRoundedAndTheResultIsOpaque)
{
    for (std::uint32_t alpha = 0; alpha <= 255; ++alpha)
        for (std::uint32_t s = 0; s <= 255; s += 5)
            for (std::uint32_t t = 0; t <= 255; t += 3) {
                const std::uint32_t expected = (s * alpha + t * (255 - alpha) + 127) / 255;
                // Each channel on its own, the others set apart to catch spills.
                const std::uint32_t mixed = blend_over(pack_rgba(0, t, 255, 9), pack_rgba(255, s, 0, 200), alpha);
                ASSERT_EQ(green_of(mixed), expected) << s << " " << t << " " << alpha;
                const std::uint32_t red_blue = blend_over(pack_rgba(t, 0, t, 0), pack_rgba(s, 255, s, 0), alpha);
                ASSERT_EQ(red_of(red_blue), expected) << s << " " << t << " " << alpha;
                ASSERT_EQ(blue_of(red_blue), expected) << s << " " << t << " " << alpha;
                ASSERT_EQ(alpha_of(red_blue), 255);
            }
}

TEST(RgbaImage, ColoursPackAsRedGreenBlueAlphaFromTheTopByte)
{
    EXPECT_EQ(pack_color({1.0f, 0.0f, 0.5f, 1.0f}), 0xff0080ffu);
    EXPECT_EQ(pack_color({2.0f, -1.0f, 0.0f, 0.0f}), 0xff000000u);
    RgbaImage image;
    image.resize(3, 2);
    image.pixels[1 * 3 + 2] = 7;
    EXPECT_EQ(image.at(2, 1), 7u);
}

} // namespace
} // namespace pingxi
