#pragma once

#include "platform/ui/color.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pingxi {

// A picture in memory: one 32-bit pixel each (the same packing as a Sprite's),
// rows from the top. A pixel's bytes lie in memory as red, green, blue, alpha,
// the order of a browser canvas's and of SDL's RGBA32, so that the frame is
// shown as it lies. The renderer draws into it; the window shows it and
// screenshots save it. Code reads and writes pixels only through the helpers below.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    void resize(int new_width, int new_height)
    {
        width = std::max(new_width, 0);
        height = std::max(new_height, 0);
        pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    }
    std::uint32_t at(int x, int row) const { return pixels[static_cast<std::size_t>(row) * width + x]; }
};

static_assert(std::endian::native == std::endian::little, "the pixel packing assumes a little-endian machine");

inline constexpr std::uint32_t opaque_alpha = 0xff000000u; // the alpha byte of a pixel, full

inline std::uint32_t pack_rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    return std::uint32_t{r} | (std::uint32_t{g} << 8) | (std::uint32_t{b} << 16) | (std::uint32_t{a} << 24);
}

inline std::uint8_t to_byte(float unit) { return static_cast<std::uint8_t>(std::clamp(unit, 0.0f, 1.0f) * 255.0f + 0.5f); }

inline std::uint32_t pack_color(const Color& color)
{
    return pack_rgba(to_byte(color.r), to_byte(color.g), to_byte(color.b), to_byte(color.a));
}

inline std::uint8_t red_of(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel); }
inline std::uint8_t green_of(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel >> 8); }
inline std::uint8_t blue_of(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel >> 16); }
inline std::uint8_t alpha_of(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel >> 24); }

// `source` laid over `target` with `alpha` (0..255); the result stays opaque.
inline std::uint32_t blend_over(std::uint32_t target, std::uint32_t source, std::uint32_t alpha)
{
    const std::uint32_t keep = 255 - alpha;
    // Red and blue side by side in one word, green in another: each lane's
    // sum stays below 65536, so two channels mix in one multiply.
    auto mix = [&](std::uint32_t mask, int shift) {
        const std::uint32_t s = (source >> shift) & mask;
        const std::uint32_t t = (target >> shift) & mask;
        std::uint32_t sum = s * alpha + t * keep + (0x00800080u & mask);
        // Each lane divided by 255, rounded, without a division.
        sum = ((sum + ((sum >> 8) & mask)) >> 8) & mask;
        return sum << shift;
    };
    return mix(0x00ff00ffu, 0) | mix(0x000000ffu, 8) | opaque_alpha;
}

// `color` laid over `count` pixels with `alpha`, each as blend_over lays it:
// the same sums, each channel in a 16-bit lane, two pixels at a time. The
// results are opaque.
inline void blend_run(std::uint32_t* pixels, std::size_t count, std::uint32_t color, std::uint32_t alpha)
{
    using Bytes = std::uint8_t __attribute__((vector_size(8)));
    using Lanes = std::uint16_t __attribute__((vector_size(16)));
    const auto keep = static_cast<std::uint16_t>(255 - alpha);
    const auto red = static_cast<std::uint16_t>(red_of(color) * alpha + 128);
    const auto green = static_cast<std::uint16_t>(green_of(color) * alpha + 128);
    const auto blue = static_cast<std::uint16_t>(blue_of(color) * alpha + 128);
    const Lanes added{red, green, blue, 0, red, green, blue, 0};
    std::size_t i = 0;
    for (; i + 2 <= count; i += 2) {
        Bytes two;
        std::memcpy(&two, pixels + i, sizeof two);
        Lanes sum = __builtin_convertvector(two, Lanes) * keep + added;
        sum = (sum + (sum >> 8)) >> 8;
        two = __builtin_convertvector(sum, Bytes);
        std::memcpy(pixels + i, &two, sizeof two);
        pixels[i] |= opaque_alpha;
        pixels[i + 1] |= opaque_alpha;
    }
    for (; i < count; ++i)
        pixels[i] = blend_over(pixels[i], color, alpha);
}

// `value` times `by` over 255, rounded: a byte scaled by another.
inline std::uint8_t scale_byte(std::uint32_t value, std::uint32_t by) { return static_cast<std::uint8_t>((value * by + 127) / 255); }

// A sprite's pixel laid over `target`, tinted by `tint` (its alpha too). An
// opaque pixel under an opaque white tint, as most are, replaces the target
// with the very value the blend would give.
inline void lay_texel(std::uint32_t& target, std::uint32_t texel, std::uint32_t tint)
{
    if (tint == 0xffffffffu) {
        const std::uint32_t alpha = alpha_of(texel);
        if (alpha == 255)
            target = texel;
        else if (alpha != 0)
            target = blend_over(target, texel, alpha);
        return;
    }
    const std::uint32_t alpha = scale_byte(alpha_of(texel), alpha_of(tint));
    if (alpha == 0)
        return;
    const std::uint32_t tinted
        = pack_rgba(scale_byte(red_of(texel), red_of(tint)), scale_byte(green_of(texel), green_of(tint)), scale_byte(blue_of(texel), blue_of(tint)), 255);
    target = blend_over(target, tinted, alpha);
}

} // namespace pingxi
