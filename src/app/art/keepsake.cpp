/*
 * Composes a souvenir picture on one pixel buffer. The painted ground, with its paper and empty
 * white frames, must come first because it fills the whole buffer; the title, the photographs and
 * two closing lines are then blended over it by lay(). Frames and photographs are placed by two
 * separate copies of the same grid arithmetic, which have to agree.
 */
#include "app/art/keepsake.h"

#include "app/art/ArtBook.h"
#include "app/art/Drawing.h"
#include "app/art/scenery.h"
#include "platform/ui/sprite.h"

#include <algorithm>

namespace pingxi::keepsake {

namespace {

constexpr float w = static_cast<float>(width);
constexpr float h = static_cast<float>(height);
constexpr int per_row = 5;
constexpr int photo_width = 176;
constexpr int photo_height = 132;
constexpr int border = 10;
// The strip centred: five polaroids and the gaps between them.
constexpr int strip_left = (width - per_row * (photo_width + 2 * border + 2) + 2) / 2;

Drawing ground(std::size_t photographs)
{
    Drawing d(width, height);
    scenery::sky(d, h * 0.78f);
    scenery::hills(d, h * 0.78f);
    for (const Point& at : {Point{w * 0.12f, h * 0.10f}, Point{w * 0.84f, h * 0.07f}, Point{w * 0.30f, h * 0.82f},
             Point{w * 0.70f, h * 0.86f}, Point{w * 0.92f, h * 0.72f}, Point{w * 0.06f, h * 0.66f}})
        scenery::sky_lantern(d, at, h * 0.06f);
    // The paper the polaroids lie on, and a white frame for each.
    d.rounded_rect({w * 0.04f, h * 0.08f}, {w * 0.96f, h * 0.70f}, 24.0f, Color{0.97f, 0.95f, 0.89f, 0.96f});
    for (std::size_t i = 0; i < photographs; ++i) {
        // Frames are 196 wide and 162 high, at steps of 198 across and 192 down. Index 7 falls in
        // column 2 of row 1, at strip_left + 396 and y = 522. Two rows end at 684, above the
        // closing line at 720, so ten photographs fit.
        const Point min{static_cast<float>(strip_left + static_cast<int>(i % per_row) * (photo_width + 2 * border + 2)),
            static_cast<float>(330 + static_cast<int>(i / per_row) * (photo_height + 2 * border + 40))};
        d.rect({min.x + 4.0f, min.y + 6.0f}, {min.x + photo_width + 2 * border + 4.0f, min.y + photo_height + 3 * border + 6.0f},
            Color{0.0f, 0.0f, 0.0f, 0.18f});
        d.rect(min, {min.x + photo_width + 2 * border, min.y + photo_height + 3 * border}, Color::white());
    }
    return d;
}

} // namespace

void lay(RgbaImage& image, const Sprite& sprite, int x, int y, int box_width, int box_height)
{
    // An empty sprite has no pixel to sample, and the clamps below would give index -1.
    if (sprite.width <= 0 || sprite.height <= 0)
        return;
    for (int row = 0; row < box_height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= image.height)
            continue;
        // Nearest-pixel scaling: a sprite 264 high in a box of 132 gives row 10 its row 20. An
        // empty box never enters the loops, so nothing divides by zero.
        const int sy = std::min(sprite.height - 1, row * sprite.height / box_height);
        for (int column = 0; column < box_width; ++column) {
            const int tx = x + column;
            if (tx < 0 || tx >= image.width)
                continue;
            const int sx = std::min(sprite.width - 1, column * sprite.width / box_width);
            const std::uint32_t source = sprite.rgba[static_cast<std::size_t>(sy) * static_cast<std::size_t>(sprite.width) + sx];
            std::uint32_t& target = image.pixels[static_cast<std::size_t>(ty) * static_cast<std::size_t>(image.width) + tx];
            target = blend_over(target, source, alpha_of(source));
        }
    }
}

RgbaImage picture(ArtBook& art, const std::vector<const Sprite*>& photographs, std::string_view missions, std::string_view walk)
{
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels = ground(photographs.size()).rgba();
    // Sets the alpha before anything is laid, so the finished picture has an opaque ground.
    for (std::uint32_t& pixel : image.pixels)
        pixel |= opaque_alpha;

    // A handwritten line, at most `tall` high, centred across the picture.
    auto centred = [&](std::string_view words, int top, int tall) {
        const Sprite& line = art.handwriting(words);
        if (line.width <= 0 || line.height <= 0)
            return;
        // The smaller ratio keeps the line's proportions while fitting both `tall` and a 40-pixel
        // margin on each side. A long line therefore comes out lower than `tall`, still starting
        // at `top`.
        const float scale = std::min(static_cast<float>(tall) / static_cast<float>(line.height),
            static_cast<float>(width - 80) / static_cast<float>(line.width));
        const int wide = static_cast<int>(static_cast<float>(line.width) * scale);
        const int high = static_cast<int>(static_cast<float>(line.height) * scale);
        lay(image, line, (width - wide) / 2, top, wide, high);
    };
    centred("平溪散步紀念", 150, 130);
    for (std::size_t i = 0; i < photographs.size(); ++i) {
        const int x = strip_left + static_cast<int>(i % per_row) * (photo_width + 2 * border + 2) + border;
        const int y = 330 + static_cast<int>(i / per_row) * (photo_height + 2 * border + 40) + border;
        // Each pointer must be non-null. The photograph is stretched to 176 x 132 whatever its own
        // proportions.
        lay(image, *photographs[i], x, y, photo_width, photo_height);
    }
    centred(missions, 720, 96);
    centred(walk, 830, 96);
    return image;
}

} // namespace pingxi::keepsake
