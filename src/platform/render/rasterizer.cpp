/*
 * Turns clip-space triangles into pixels, testing each pixel against a buffer of 1/w in which
 * larger means nearer. begin() must come first, since it sets the image and the depth buffer the
 * drawing calls use. Triangles go through clip_and_fill(), which cuts them, projects them to
 * pixels and passes them on as a fan to fill(); upright sprite quads and glows skip that and work
 * on the pixels directly. Only opaque triangles write depth, so they have to be drawn before the
 * see-through things they should hide.
 */
#include "platform/render/rasterizer.h"

#include "platform/ui/sprite.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace pingxi {

namespace {

// How far past the screen's edges, in half-screens, a triangle is kept before
// it is cut: cutting is rare, and the fill stays in a precise range.
constexpr float guard_band = 2.0f;

// The planes a kept point lies on the positive side of: the near plane, then
// the guard band's four sides.
constexpr std::array<glm::vec4, 5> clip_planes{{
    {0.0f, 0.0f, 1.0f, 1.0f},
    {-1.0f, 0.0f, 0.0f, guard_band},
    {1.0f, 0.0f, 0.0f, guard_band},
    {0.0f, -1.0f, 0.0f, guard_band},
    {0.0f, 1.0f, 0.0f, guard_band},
}};

// Compares with w instead of dividing by it, so the test also holds for corners behind the camera,
// where w is negative. A corner exactly on the side counts as inside and keeps the triangle.
template <class Points>
bool all_outside(const Points& points, int axis, float sign)
{
    for (const auto& point : points)
        if (sign * point.position[axis] <= point.position.w)
            return false;
    return true;
}

} // namespace

// Filling the buffer with 1/far_plane does the far clipping: at 1000 it starts at 0.001, and a
// point at w = 2000 gives 0.0005 and fails the test. The image is kept by pointer, so it must live
// and keep its size until the frame is drawn; its colours are not cleared here.
void Rasterizer::begin(RgbaImage& image, float far_plane)
{
    image_ = &image;
    depth_.assign(image.pixels.size(), far_plane > 0.0f ? 1.0f / far_plane : 0.0f);
}

void Rasterizer::draw(const glm::vec4& a, const glm::vec4& b, const glm::vec4& c, std::uint32_t color, Blend blend)
{
    clip_and_fill({a, {}}, {b, {}}, {c, {}}, {color, blend, nullptr});
}

void Rasterizer::draw_sprite(const Corner& a, const Corner& b, const Corner& c, const Sprite& sprite, std::uint32_t tint)
{
    // The texel lookups clamp to the sprite's stated size, so that size must be positive and
    // backed by enough pixels.
    if (sprite.width <= 0 || sprite.height <= 0 || sprite.rgba.size() < static_cast<std::size_t>(sprite.width) * sprite.height)
        return;
    clip_and_fill(a, b, c, {tint, Blend::translucent, &sprite});
}

bool Rasterizer::draw_sprite_quad(const std::array<Corner, 4>& quad, const Sprite& sprite, std::uint32_t tint)
{
    const auto [low_left, low_right, high_right, high_left] = quad;
    // Facing the camera square on, upright and not mirrored, wholly between
    // the near and the far plane: the picture is only moved and scaled on
    // the screen, and each pixel's texel follows from its row and column.
    const float w = low_left.position.w;
    bool upright = w > 0.0f && low_left.position.x == high_left.position.x && low_right.position.x == high_right.position.x
        && low_left.position.y == low_right.position.y && high_left.position.y == high_right.position.y
        && low_left.position.x < low_right.position.x && low_left.position.y < high_left.position.y;
    // One shared w means no perspective across the quad, so a single depth value and evenly spaced
    // texels serve the whole picture.
    for (const Corner& corner : quad)
        upright = upright && corner.position.w == w && std::fabs(corner.position.z) <= w;
    upright = upright && low_left.uv == Vec2{0.0f, 0.0f} && low_right.uv == Vec2{1.0f, 0.0f} && high_right.uv == Vec2{1.0f, 1.0f}
        && high_left.uv == Vec2{0.0f, 1.0f};
    if (!upright) {
        draw_sprite(low_left, low_right, high_right, sprite, tint);
        draw_sprite(low_left, high_right, high_left, sprite, tint);
        return false;
    }
    if (sprite.width <= 0 || sprite.height <= 0 || sprite.rgba.size() < static_cast<std::size_t>(sprite.width) * sprite.height)
        return true;

    // The screen's edges of the picture, as the triangles' corners lie.
    const double inverse_w = 1.0 / w;
    const double left = (low_left.position.x * inverse_w + 1.0) * image_->width * 0.5;
    const double right = (low_right.position.x * inverse_w + 1.0) * image_->width * 0.5;
    const double top = (1.0 - high_left.position.y * inverse_w) * image_->height * 0.5;
    const double bottom = (1.0 - low_left.position.y * inverse_w) * image_->height * 0.5;
    // The pixels whose centres lie inside, the left and top edges counted in.
    auto first_at = [](double edge, int high) { return static_cast<int>(std::clamp(std::ceil(edge - 0.5), 0.0, static_cast<double>(high))); };
    // An edge at 2.5 gives column 2, whose centre lies on it, and a right edge at 5.5 gives an end
    // of 5, so columns 2 to 4 are drawn. Two pictures meeting at an edge therefore never draw the
    // same column twice.
    const int first_column = first_at(left, image_->width);
    const int end_column = first_at(right, image_->width);
    const int first_row = first_at(top, image_->height);
    const int end_row = first_at(bottom, image_->height);
    if (first_column >= end_column || first_row >= end_row)
        return true;

    // Every row uses the same texel columns, so they are worked out once. A sprite 4 texels wide
    // over 8 pixels gives 0, 0, 1, 1, 2, 2, 3, 3.
    columns_.resize(static_cast<std::size_t>(end_column - first_column));
    for (int x = first_column; x < end_column; ++x) {
        const double u = (x + 0.5 - left) / (right - left);
        columns_[x - first_column] = std::clamp(static_cast<int>(u * sprite.width), 0, sprite.width - 1);
    }
    const auto q = static_cast<float>(inverse_w);
    for (int row = first_row; row < end_row; ++row) {
        // v is measured up from the bottom edge, while the sprite's rows are stored from the top,
        // hence the 1 - v below.
        const double v = (bottom - (row + 0.5)) / (bottom - top);
        const int sy = std::clamp(static_cast<int>((1.0 - v) * sprite.height), 0, sprite.height - 1);
        const std::uint32_t* texels = sprite.rgba.data() + static_cast<std::size_t>(sy) * sprite.width;
        const std::size_t offset = static_cast<std::size_t>(row) * image_->width;
        const float* depth = depth_.data() + offset;
        std::uint32_t* pixels = image_->pixels.data() + offset;
        for (int x = first_column; x < end_column; ++x)
            if (q > depth[x])
                lay_texel(pixels[x], texels[columns_[x - first_column]], tint);
    }
    return true;
}

// Cuts the triangle by one plane after another, each pass reading `polygon` and writing `cut`. A
// convex shape gains at most one corner per plane, so five planes make at most 8 corners of the 3,
// within the 12 there is room for.
void Rasterizer::clip_and_fill(const Corner& a, const Corner& b, const Corner& c, const Paint& paint)
{
    const std::array<Corner, 3> triangle{a, b, c};
    // Wholly beyond one side of the view: nothing to do.
    for (int axis = 0; axis < 2; ++axis)
        if (all_outside(triangle, axis, 1.0f) || all_outside(triangle, axis, -1.0f))
            return;
    // Only the near side is tested on this axis; what lies beyond the far plane fails against the
    // depth begin() filled in.
    if (all_outside(triangle, 2, -1.0f))
        return;

    std::array<Corner, 12> polygon{};
    std::array<Corner, 12> cut{};
    std::copy(triangle.begin(), triangle.end(), polygon.begin());
    std::size_t count = 3;
    // The near plane alone does not settle the sign of w, but two opposite guard planes together
    // do: 2w - x and 2w + x both at least zero leave w at least zero, which the division below
    // relies on.
    for (const glm::vec4& plane : clip_planes) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const Corner& from = polygon[i];
            const Corner& to = polygon[(i + 1) % count];
            const float d_from = glm::dot(plane, from.position);
            const float d_to = glm::dot(plane, to.position);
            if (d_from >= 0.0f)
                cut[kept++] = from;
            if ((d_from >= 0.0f) != (d_to >= 0.0f)) {
                // The signs differ here, so the divisor cannot be zero. Distances of 3 and -1 give
                // t = 0.75, three quarters of the way along. Position and uv are both still linear
                // before the division by w, so one t serves both.
                const float t = d_from / (d_from - d_to);
                cut[kept++] = {from.position + (to.position - from.position) * t, from.uv + (to.uv - from.uv) * t};
            }
        }
        std::swap(polygon, cut);
        count = kept;
        if (count < 3)
            return;
    }

    const double half_width = image_->width * 0.5;
    const double half_height = image_->height * 0.5;
    std::array<ScreenVertex, 12> screen{};
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec4& point = polygon[i].position;
        const double inverse_w = 1.0 / point.w;
        // Rows run from the top, so y turns over.
        screen[i] = {(point.x * inverse_w + 1.0) * half_width, (1.0 - point.y * inverse_w) * half_height, inverse_w,
            polygon[i].uv.x * inverse_w, polygon[i].uv.y * inverse_w};
    }
    // The polygon is convex, so a fan from its first corner covers it: five corners make the
    // triangles 0-1-2, 0-2-3 and 0-3-4.
    for (std::size_t i = 1; i + 1 < count; ++i)
        fill(screen[0], screen[i], screen[i + 1], paint);
}

// Works out, row by row, the span of pixel centres inside all three edges, then walks it with
// values stepped from pixel to pixel. The corners are taken by value because two of them may be
// swapped.
void Rasterizer::fill(ScreenVertex v0, ScreenVertex v1, ScreenVertex v2, const Paint& paint)
{
    // Twice the signed area: corners (0,0), (4,0), (0,4) give 16. Zero has nothing to fill and
    // would be divided by in the gradients.
    double area = (v1.x - v0.x) * (v2.y - v0.y) - (v2.x - v0.x) * (v1.y - v0.y);
    if (area == 0.0)
        return;
    // Swapping two corners makes the area positive, so both windings are filled and the edge signs
    // below hold; back faces are not dropped here.
    if (area < 0.0) {
        std::swap(v1, v2);
        area = -area;
    }

    // Each edge as a*x + b*y + c, positive inside. A pixel centre on an edge
    // shared by two triangles is filled by exactly one of them.
    struct Edge {
        double a;
        double b;
        double c;
        bool inclusive;
    };
    auto edge = [](const ScreenVertex& from, const ScreenVertex& to) {
        const double a = from.y - to.y;
        const double b = to.x - from.x;
        // Rows grow downwards, so a > 0 is a left edge and a == 0 with b > 0 a top one; these own
        // the centres lying on them. The neighbour runs along a shared edge the other way, which
        // flips both signs, so just one of the two is inclusive.
        return Edge{a, b, -(a * from.x + b * from.y), a > 0.0 || (a == 0.0 && b > 0.0)};
    };
    const std::array<Edge, 3> edges{edge(v0, v1), edge(v1, v2), edge(v2, v0)};

    // A value given at the corners, as it goes across the screen: linear for
    // 1/w and for u/w and v/w, which is what keeps a sprite true in perspective.
    struct Gradient {
        double dx;
        double dy;
    };
    // Solves the plane through the three corner values: dx is the change per pixel to the right,
    // dy per pixel down. It must use the corners as they stand after the swap.
    auto gradient = [&](double a0, double a1, double a2) {
        return Gradient{((a1 - a0) * (v2.y - v0.y) - (a2 - a0) * (v1.y - v0.y)) / area,
            ((a2 - a0) * (v1.x - v0.x) - (a1 - a0) * (v2.x - v0.x)) / area};
    };
    const Gradient dq = gradient(v0.inverse_w, v1.inverse_w, v2.inverse_w);
    const Gradient du = gradient(v0.u_over_w, v1.u_over_w, v2.u_over_w);
    const Gradient dv = gradient(v0.v_over_w, v1.v_over_w, v2.v_over_w);

    const int width = image_->width;
    const int height = image_->height;
    // Clamps before the cast, since converting a double that does not fit an int is undefined. The
    // lower limit of -1 lets a range wholly above or left of the image come out empty.
    auto clamp_index = [](double value, int high) { return static_cast<int>(std::clamp(value, -1.0, static_cast<double>(high))); };
    // Rows count when their centres lie in the triangle's extent: from y = 1.2 to 3.7 that is rows
    // 1 to 3, with centres 1.5 to 3.5.
    const int first_row = std::max(0, clamp_index(std::ceil(std::min({v0.y, v1.y, v2.y}) - 0.5), height));
    const int last_row = clamp_index(std::floor(std::max({v0.y, v1.y, v2.y}) - 0.5), height - 1);
    const int left_limit = std::max(0, clamp_index(std::ceil(std::min({v0.x, v1.x, v2.x}) - 0.5), width));
    const int right_limit = clamp_index(std::floor(std::max({v0.x, v1.x, v2.x}) - 0.5), width - 1);

    const std::uint32_t alpha = alpha_of(paint.color);
    for (int row = first_row; row <= last_row; ++row) {
        const double y = row + 0.5;
        int left = left_limit;
        int right = right_limit;
        bool empty = false;
        for (const Edge& e : edges) {
            const double v = e.b * y + e.c;
            // With y fixed, the edge crosses the row at x = -v/a; taking off 0.5 turns that into a
            // column. A crossing at exactly column 3 starts the span at 3 if the edge is inclusive
            // and at 4 if not. Edges with a < 0 bound the right end instead, and a level edge
            // admits the whole row or none of it.
            if (e.a > 0.0) {
                const double t = -v / e.a - 0.5;
                left = std::max(left, clamp_index(e.inclusive ? std::ceil(t) : std::floor(t) + 1.0, width));
            } else if (e.a < 0.0) {
                const double t = -v / e.a - 0.5;
                right = std::min(right, clamp_index(e.inclusive ? std::floor(t) : std::ceil(t) - 1.0, width));
            } else if (e.inclusive ? v < 0.0 : v <= 0.0) {
                empty = true;
            }
        }
        if (empty || left > right)
            continue;

        const std::size_t offset = static_cast<std::size_t>(row) * width;
        float* depth = depth_.data() + offset;
        std::uint32_t* pixels = image_->pixels.data() + offset;
        const double from_x = left + 0.5 - v0.x;
        const double from_y = y - v0.y;
        // Each row starts afresh from v0, so rounding from the steps does not pile up from row to
        // row.
        float q = static_cast<float>(v0.inverse_w + dq.dx * from_x + dq.dy * from_y);
        const auto q_step = static_cast<float>(dq.dx);
        if (paint.sprite) {
            const Sprite& sprite = *paint.sprite;
            double uq = v0.u_over_w + du.dx * from_x + du.dy * from_y;
            double vq = v0.v_over_w + dv.dx * from_x + dv.dy * from_y;
            for (int x = left; x <= right; ++x, q += q_step, uq += du.dx, vq += dv.dx) {
                // The steps sit in the loop header, so a hidden pixel still moves q, uq and vq on.
                if (q <= depth[x])
                    continue;
                // Dividing by q undoes the division by w. The depth never falls below zero, so a q
                // that passed the test is positive.
                const double u = uq / q;
                const double v = vq / q;
                const int sx = std::clamp(static_cast<int>(u * sprite.width), 0, sprite.width - 1);
                const int sy = std::clamp(static_cast<int>((1.0 - v) * sprite.height), 0, sprite.height - 1);
                lay_texel(pixels[x], sprite.rgba[static_cast<std::size_t>(sy) * sprite.width + sx], paint.color);
            }
        } else if (paint.blend == Blend::opaque) {
            for (int x = left; x <= right; ++x, q += q_step) {
                // At equal depth the pixel drawn first stays.
                if (q > depth[x]) {
                    depth[x] = q;
                    pixels[x] = paint.color;
                }
            }
        } else {
            // Depth is tested but left as it was, so overlapping see-through triangles all blend,
            // in the order they are drawn.
            for (int x = left; x <= right; ++x, q += q_step)
                if (q > depth[x])
                    pixels[x] = blend_over(pixels[x], paint.color, alpha);
        }
    }
}

// Centre and radius are in pixels, with y running down, and the whole disc has one depth, so
// nearer things can cover part of it.
void Rasterizer::draw_glow(Vec2 centre, float radius, float inverse_w, std::uint32_t color)
{
    // Written as a negation so that a NaN radius is turned away too.
    if (!(radius > 0.5f) || alpha_of(color) == 0)
        return;
    const int top = std::max(0, static_cast<int>(std::floor(centre.y - radius)));
    const int bottom = std::min(image_->height - 1, static_cast<int>(std::ceil(centre.y + radius)));
    const float inverse_square = 1.0f / (radius * radius);
    const float peak = static_cast<float>(alpha_of(color));
    for (int row = top; row <= bottom; ++row) {
        const float dy = row + 0.5f - centre.y;
        // Half the circle's width on this row, squared: radius 5 at dy = 3 gives 16, so the row
        // reaches 4 pixels to each side.
        const float reach_squared = radius * radius - dy * dy;
        if (reach_squared <= 0.0f)
            continue;
        // Only the pixels inside the circle on this row.
        const float reach = std::sqrt(reach_squared);
        const int left = std::max(0, static_cast<int>(std::floor(centre.x - reach)));
        const int right = std::min(image_->width - 1, static_cast<int>(std::ceil(centre.x + reach)));
        const std::size_t offset = static_cast<std::size_t>(row) * image_->width;
        for (int x = left; x <= right; ++x) {
            const float dx = x + 0.5f - centre.x;
            // Falls from 1 at the centre to 0 at the rim and is squared below: halfway out it is
            // 0.75, so a peak of 200 gives 113. Rounding the span outwards can take in pixels past
            // the rim, which the next test drops.
            const float falloff = 1.0f - (dx * dx + dy * dy) * inverse_square;
            if (falloff <= 0.0f || inverse_w <= depth_[offset + x])
                continue;
            // Bright in the middle, soft at the rim.
            const auto alpha = static_cast<std::uint32_t>(peak * falloff * falloff + 0.5f);
            image_->pixels[offset + x] = blend_over(image_->pixels[offset + x], color, alpha);
        }
    }
}

} // namespace pingxi
