#include "platform/render/rgba_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace pingxi {
namespace {

TEST(BlendOver, EveryChannelMixesByAlphaRoundedAndTheResultIsOpaque)
{
    for (std::uint32_t alpha = 0; alpha <= 255; ++alpha)
        for (std::uint32_t s = 0; s <= 255; s += 5)
            for (std::uint32_t t = 0; t <= 255; t += 3) {
                // Adding 127 before dividing rounds to the nearest value: s = 5, t = 0, alpha =
                // 128 gives 767 / 255 = 3, where plain division would give 2.
                const std::uint32_t expected = (s * alpha + t * (255 - alpha) + 127) / 255;
                // Each channel on its own, the others set apart to catch spills.
                const std::uint32_t mixed = blend_over(pack_rgba(0, t, 255, 9), pack_rgba(255, s, 0, 200), alpha);
                ASSERT_EQ(green_of(mixed), expected) << s << " " << t << " " << alpha;
                const std::uint32_t red_blue = blend_over(pack_rgba(t, 0, t, 0), pack_rgba(s, 255, s, 0), alpha);
                ASSERT_EQ(red_of(red_blue), expected) << s << " " << t << " " << alpha;
                ASSERT_EQ(blue_of(red_blue), expected) << s << " " << t << " " << alpha;
                // Both inputs carry alpha 0, so the 255 has to come from the blend itself.
                ASSERT_EQ(alpha_of(red_blue), 255);
            }
}

// A run of pixels under one colour is blended as each would be alone, for
// every alpha and every byte value under it.
TEST(BlendOver, ARunOfPixelsBlendsAsEachPixelAlone)
{
    std::vector<std::uint32_t> run;
    for (std::uint32_t value = 0; value < 256; ++value)
        run.push_back(pack_rgba(value, 255 - value, (value * 7) % 256, value % 3 == 0 ? 0 : 200));
    for (const std::uint32_t color : {pack_rgba(0, 0, 0, 0), pack_rgba(255, 255, 255, 255), pack_rgba(12, 200, 99, 77)})
        for (std::uint32_t alpha = 0; alpha <= 255; ++alpha) {
            std::vector<std::uint32_t> blended = run;
            blend_run(blended.data(), blended.size(), color, alpha);
            for (std::size_t i = 0; i < run.size(); ++i)
                ASSERT_EQ(blended[i], blend_over(run[i], color, alpha)) << "alpha " << alpha << ", pixel " << i;
        }
}

TEST(RgbaImage, ColoursLieInMemoryAsRedGreenBlueAlpha)
{
    // The order a browser canvas and SDL's RGBA32 read, so frames are shown as they lie.
    const std::uint32_t pixels[] = {pack_color({1.0f, 0.0f, 0.5f, 1.0f}), pack_color({2.0f, -1.0f, 0.0f, 0.0f})};
    std::uint8_t bytes[sizeof pixels];
    std::memcpy(bytes, pixels, sizeof pixels);
    // 0.5 * 255 = 127.5 rounds up to 128, and the out-of-range 2.0 and -1.0 clamp to 255 and 0.
    const std::uint8_t expected[] = {255, 0, 128, 255, 255, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(bytes), std::end(bytes), std::begin(expected)));
    EXPECT_EQ(red_of(pixels[0]), 255);
    EXPECT_EQ(blue_of(pixels[0]), 128);
    EXPECT_EQ(alpha_of(pixels[1]), 0);
    RgbaImage image;
    image.resize(3, 2);
    // Rows lie one after another, so column 2 of row 1 is index 5, while at takes the column
    // first.
    image.pixels[1 * 3 + 2] = 7;
    EXPECT_EQ(image.at(2, 1), 7u);
}

} // namespace
} // namespace pingxi
