#pragma once

#include "platform/ui/sprite.h"

#include "platform/ui/color.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace pingxi {

class GlyphSource;

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

// Solid colour, or a linear gradient from `from` at `start` to `to` at `end`.
struct Paint {
    Paint(Color solid) : from(solid), to(solid) {}
    Paint(Color from_color, Point from_point, Color to_color, Point to_point)
        : from(from_color), to(to_color), start(from_point), end(to_point), gradient(true)
    {
    }
    Color at(Point p) const;

    Color from;
    Color to;
    Point start;
    Point end;
    bool gradient = false;
};

// A picture drawn by the game's own code: shapes laid one over another with
// edges smoothed over one pixel, measured in pixels from the top-left corner
// (y down, as a sprite's rows run). Kept premultiplied while drawing so that
// smoothed edges over transparent ground do not darken.
class Drawing {
public:
    Drawing(int width, int height, Color ground = Color::clear());

    int width() const { return width_; }
    int height() const { return height_; }

    void rect(Point min, Point max, const Paint& paint) { rounded_rect(min, max, 0.0f, paint); }
    void rounded_rect(Point min, Point max, float radius, const Paint& paint);
    void circle(Point center, float radius, const Paint& paint);
    void ring(Point center, float radius, float thickness, const Paint& paint);
    void ellipse(Point center, float radius_x, float radius_y, const Paint& paint);
    // A stroke with round ends and round joins.
    void line(Point a, Point b, float thickness, const Paint& paint);
    void polyline(const std::vector<Point>& points, float thickness, const Paint& paint);
    // Filled by the even-odd rule.
    void polygon(const std::vector<Point>& points, const Paint& paint);

    // Lettering by hand: each character of `utf8` from `font`, slanted by
    // `slant` (x shift per pixel of height) and nudged by a fixed small
    // wobble so that no two neighbours sit alike. `pen` is the top-left of
    // the first character's line. Returns the pen's x after the last one.
    float handwrite(GlyphSource& font, std::string_view utf8, Point pen, int pixel_size, const Paint& ink, float slant);

    // The straight (not premultiplied) RGBA of a pixel, packed 0xRRGGBBAA.
    std::uint32_t pixel(int x, int y) const;
    // Every pixel so, row by row from the top, as a sprite holds them.
    std::vector<std::uint32_t> rgba() const;
    // The same pixels as a sprite, drawn now.
    Sprite to_sprite(std::string name) const { return Sprite{std::move(name), width_, height_, rgba()}; }

private:
    struct Premultiplied {
        float r = 0.0f;
        float g = 0.0f;
        float b = 0.0f;
        float a = 0.0f;
    };
    // The pixels a shape within [min, max] may touch, bounds included.
    struct PixelBox {
        int x0, y0, x1, y1;
    };
    PixelBox pixels_around(Point min, Point max) const;
    // Lays `paint` over the pixels of the box, each by the coverage that
    // `distance` (signed, negative inside, in pixels) gives its centre.
    template <typename Distance>
    void fill(Point min, Point max, const Paint& paint, Distance distance);
    void blend(int x, int y, Color color, float coverage);

    int width_;
    int height_;
    std::vector<Premultiplied> pixels_;
};

} // namespace pingxi
