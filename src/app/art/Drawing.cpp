/*
 * Paints antialiased shapes and handwriting onto a canvas of floating-point pixels and hands the
 * result out as packed colours. Most shapes describe themselves to fill as a signed distance in
 * pixels, negative inside, which fill turns into a coverage for blend; polygon and handwrite run
 * their own loops but end in blend as well. The canvas holds colours premultiplied by alpha,
 * whereas paints and the output of pixel and rgba are not premultiplied. Calls take effect at
 * once, so later shapes lie over earlier ones.
 */
#include "app/art/Drawing.h"

#include "platform/render/glyph_source.h"
#include "platform/render/rgba_image.h"
#include "platform/render/text_layout.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cmath>

namespace pingxi {

namespace {

float length(float x, float y) { return std::sqrt(x * x + y * y); }

// Projects p onto the segment and holds the foot between its ends. For p (3, 4) and a segment from
// (0, 0) to (10, 0), t is 0.3 and the distance 4. A segment of no length takes t as 0 and measures
// to the point a, which avoids a division by zero.
float segment_distance(Point p, Point a, Point b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float span = dx * dx + dy * dy;
    const float t = span > 0.0f ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / span, 0.0f, 1.0f) : 0.0f;
    return length(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Alpha is mixed like the other channels. t is not limited here; Paint::at does that before
// calling.
Color mix(Color a, Color b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

// The gradient runs along the line from start to end, and points level across that line share a
// colour. With start (0, 0) and end (0, 100), the point (50, 25) gets t = 0.25. Beyond either end
// the end colour carries on, and when start and end coincide the result is `from`.
Color Paint::at(Point p) const
{
    if (!gradient)
        return from;
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    const float span = dx * dx + dy * dy;
    const float t = span > 0.0f ? std::clamp(((p.x - start.x) * dx + (p.y - start.y) * dy) / span, 0.0f, 1.0f) : 0.0f;
    return mix(from, to, t);
}

// A size below one is raised to one, so there is at least one pixel and the clamping in pixel()
// has a valid range. The buffer's size is worked out from the corrected members, not the
// arguments, so they must be declared ahead of pixels_ in the class.
Drawing::Drawing(int width, int height, Color ground)
    : width_(std::max(width, 1))
    , height_(std::max(height, 1))
    , pixels_(static_cast<std::size_t>(width_) * height_,
          Premultiplied{ground.r * ground.a, ground.g * ground.a, ground.b * ground.a, ground.a})
{
}

// Lays a colour over the pixel already there. x and y are not checked, so callers must clip them
// to the canvas first, and coverage must lie between 0 and 1.
void Drawing::blend(int x, int y, Color color, float coverage)
{
    const float alpha = std::clamp(color.a, 0.0f, 1.0f) * coverage;
    Premultiplied& target = pixels_[static_cast<std::size_t>(y) * width_ + x];
    const float keep = 1.0f - alpha;
    // The incoming colour is multiplied by alpha here, while the stored one already is. White at
    // half coverage over opaque black gives 0.5 in each colour channel and keeps an alpha of 1.
    target.r = color.r * alpha + target.r * keep;
    target.g = color.g * alpha + target.g * keep;
    target.b = color.b * alpha + target.b * keep;
    target.a = alpha + target.a * keep;
}

Drawing::PixelBox Drawing::pixels_around(Point min, Point max) const
{
    // One pixel beyond the shape holds the smoothed edge.
    return {std::max(0, static_cast<int>(std::floor(min.x - 1.0f))), std::max(0, static_cast<int>(std::floor(min.y - 1.0f))),
        std::min(width_ - 1, static_cast<int>(std::ceil(max.x + 1.0f))), std::min(height_ - 1, static_cast<int>(std::ceil(max.y + 1.0f)))};
}

template <typename Distance>
void Drawing::fill(Point min, Point max, const Paint& paint, Distance distance)
{
    const PixelBox box = pixels_around(min, max);
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) {
            const Point centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // The edge is smoothed over one pixel: a centre right on the edge gets half coverage,
            // one half a pixel inside gets full, and one 0.2 outside gets 0.3. This relies on the
            // distance being in pixels, at least near the edge.
            const float coverage = std::clamp(0.5f - distance(centre), 0.0f, 1.0f);
            if (coverage > 0.0f)
                blend(x, y, paint.at(centre), coverage);
        }
}

void Drawing::rounded_rect(Point min, Point max, float radius, const Paint& paint)
{
    const Point centre{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    const float half_w = (max.x - min.x) * 0.5f;
    const float half_h = (max.y - min.y) * 0.5f;
    // A radius too large for the shorter side is cut to half of it, so a 40 by 20 rectangle asked
    // for 15 gets 10 and has round ends. max must not be less than min, as clamp needs an upper
    // bound of at least zero.
    const float r = std::clamp(radius, 0.0f, std::min(half_w, half_h));
    fill(min, max, paint, [&](Point p) {
        const float qx = std::abs(p.x - centre.x) - (half_w - r);
        const float qy = std::abs(p.y - centre.y) - (half_h - r);
        // The first term measures from outside the inner, unrounded rectangle, the second from
        // inside it, and r moves the edge outwards. At the middle of a 40 by 20 rectangle with
        // radius 5 this is 0 - 5 - 5 = -10, the depth below the nearest side.
        return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    });
}

void Drawing::circle(Point center, float radius, const Paint& paint)
{
    fill({center.x - radius, center.y - radius}, {center.x + radius, center.y + radius}, paint,
        [&](Point p) { return length(p.x - center.x, p.y - center.y) - radius; });
}

// The radius runs to the middle of the band, so radius 10 with thickness 4 covers 8 to 12.
void Drawing::ring(Point center, float radius, float thickness, const Paint& paint)
{
    const float outer = radius + thickness * 0.5f;
    fill({center.x - outer, center.y - outer}, {center.x + outer, center.y + outer}, paint,
        [&](Point p) { return std::abs(length(p.x - center.x, p.y - center.y) - radius) - thickness * 0.5f; });
}

void Drawing::ellipse(Point center, float radius_x, float radius_y, const Paint& paint)
{
    // The smallest radius keeps the divisions below away from zero.
    const float rx = std::max(radius_x, 0.01f);
    const float ry = std::max(radius_y, 0.01f);
    fill({center.x - rx, center.y - ry}, {center.x + rx, center.y + ry}, paint, [&](Point p) {
        // The scaled distance, corrected by the gradient's length: exact
        // enough for smoothing an edge one pixel wide.
        const float ux = (p.x - center.x) / rx;
        const float uy = (p.y - center.y) / ry;
        const float k = length(ux, uy);
        const float gradient = length(ux / rx, uy / ry);
        // With radii 20 and 10, a point 22 to the right of the centre has k = 1.1 and gradient
        // 0.055, which gives 2 pixels outside. At the exact centre the gradient is zero, so the
        // smaller radius stands in as the depth.
        return gradient > 0.0f ? k * (k - 1.0f) / gradient : -std::min(rx, ry);
    });
}

// The ends come out round, and two equal points give a dot.
void Drawing::line(Point a, Point b, float thickness, const Paint& paint) { polyline({a, b}, thickness, paint); }

// The whole stroke is one shape, measured to its nearest segment. Each pixel is therefore blended
// once, and a translucent stroke does not darken where its segments meet or cross.
void Drawing::polyline(const std::vector<Point>& points, float thickness, const Paint& paint)
{
    if (points.empty())
        return;
    Point min = points.front();
    Point max = points.front();
    for (const Point& p : points) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    const float half = thickness * 0.5f;
    fill({min.x - half, min.y - half}, {max.x + half, max.y + half}, paint, [&](Point p) {
        // Starting from the first point alone lets a single point draw a dot, although the loop
        // then has no segment to visit.
        float nearest = segment_distance(p, points.front(), points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            nearest = std::min(nearest, segment_distance(p, points[i - 1], points[i]));
        return nearest - half;
    });
}

// Fills by the even-odd rule and joins the last point back to the first. Measuring the distance to
// every edge is costly, so it is done just for pixels near an edge; the others are settled by
// counting the row's crossings.
void Drawing::polygon(const std::vector<Point>& points, const Paint& paint)
{
    if (points.size() < 3)
        return;
    Point min = points.front();
    Point max = points.front();
    for (const Point& p : points) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    // The edge's crossing of the row through `y`, computed alike for every
    // pixel of the row, so that the spans keep the even-odd rule's pixels.
    auto crossing = [](const Point& a, const Point& b, float y) { return (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x; };
    auto signed_distance = [&](Point p) {
        float nearest = 1e30f;
        bool inside = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Point& a = points[i];
            const Point& b = points[j];
            nearest = std::min(nearest, segment_distance(p, a, b));
            // The comparison is strict on one end and not on the other, so a corner lying exactly
            // on the row is not counted twice where an edge passes through it. It also rules out
            // level edges, for which crossing would divide by zero.
            if ((a.y > p.y) != (b.y > p.y) && p.x < crossing(a, b, p.y))
                inside = !inside;
        }
        return inside ? -nearest : nearest;
    };
    // Only pixels this close to an edge are smoothed; the rest of a row is
    // wholly inside or outside, which its crossings tell a span at a time.
    constexpr float near_edge = 1.0f;
    const PixelBox box = pixels_around(min, max);
    std::vector<float> crossings;
    // One flag for each pixel of the box's width, cleared and used again for every row.
    std::vector<char> smoothed(static_cast<std::size_t>(box.x1 - box.x0 + 1));
    for (int y = box.y0; y <= box.y1; ++y) {
        const float centre_y = static_cast<float>(y) + 0.5f;
        crossings.clear();
        std::fill(smoothed.begin(), smoothed.end(), 0);
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Point& a = points[i];
            const Point& b = points[j];
            // This must stay the same test as in signed_distance, or smoothed pixels and spans
            // could disagree about what is inside.
            if ((a.y > centre_y) != (b.y > centre_y))
                crossings.push_back(crossing(a, b, centre_y));
            // The x extent of the edge's part within `near_edge` of the row.
            if (centre_y + near_edge < std::min(a.y, b.y) || centre_y - near_edge > std::max(a.y, b.y))
                continue;
            // A level edge near the row keeps its whole width; a sloping one is narrowed below.
            float from_x = std::min(a.x, b.x);
            float to_x = std::max(a.x, b.x);
            if (a.y != b.y) {
                // For an edge from (0, 0) to (10, 10) and a row centre of 4.5, t0 is 0.35 and t1
                // is 0.55, so x runs from 3.5 to 5.5.
                const float t0 = std::clamp((centre_y - near_edge - a.y) / (b.y - a.y), 0.0f, 1.0f);
                const float t1 = std::clamp((centre_y + near_edge - a.y) / (b.y - a.y), 0.0f, 1.0f);
                from_x = std::min(a.x + (b.x - a.x) * t0, a.x + (b.x - a.x) * t1);
                to_x = std::max(a.x + (b.x - a.x) * t0, a.x + (b.x - a.x) * t1);
            }
            // Taking off half a pixel turns a position into the index of the pixel centred there.
            // The extent 3.5 to 5.5 marks pixels 2 to 6.
            const int first = std::max(box.x0, static_cast<int>(std::floor(from_x - near_edge - 0.5f)));
            const int last = std::min(box.x1, static_cast<int>(std::ceil(to_x + near_edge - 0.5f)));
            for (int x = first; x <= last; ++x)
                smoothed[static_cast<std::size_t>(x - box.x0)] = 1;
        }
        // The sweep below passes the crossings from left to right once, which needs them in order.
        std::sort(crossings.begin(), crossings.end());
        std::size_t passed = 0;
        for (int x = box.x0; x <= box.x1; ++x) {
            const Point centre{static_cast<float>(x) + 0.5f, centre_y};
            if (smoothed[static_cast<std::size_t>(x - box.x0)]) {
                const float coverage = std::clamp(0.5f - signed_distance(centre), 0.0f, 1.0f);
                if (coverage > 0.0f)
                    blend(x, y, paint.at(centre), coverage);
                continue;
            }
            // Inside when an odd number of crossings lie to the right.
            while (passed < crossings.size() && crossings[passed] <= centre.x)
                ++passed;
            // With crossings at 10 and 30, pixel 5 has two to its right and is outside, while
            // pixel 20 has one and is filled in full.
            if ((crossings.size() - passed) % 2 == 1)
                blend(x, y, paint.at(centre), 1.0f);
        }
    }
}

// Writes one line and returns the x where the next glyph would start. pen.y is the top of the
// line, not the baseline. The wobble moves just the drawn shape and never the pen, so a caller can
// measure a line by adding up advances.
float Drawing::handwrite(GlyphSource& font, std::string_view utf8, Point pen, int pixel_size, const Paint& ink, float slant)
{
    const FontMetrics metrics = font.metrics(pixel_size);
    float x = pen.x;
    int index = 0;
    for (char32_t codepoint : utf8::decode(utf8)) {
        const GlyphBitmap glyph = font.rasterize(codepoint, pixel_size);
        // A fixed wobble, the same on every run: a small turn and a lift.
        const float turn = 0.06f * std::sin(static_cast<float>(index) * 2.3f + 0.7f);
        // The lift stays within a twentieth of the size, 3.2 pixels at size 64. It depends on the
        // place in the line, so a repeated letter does not look stamped.
        const float lift = 0.05f * static_cast<float>(pixel_size) * std::sin(static_cast<float>(index) * 1.7f);
        const float cos_t = std::cos(turn);
        const float sin_t = std::sin(turn);
        const float origin_x = x + static_cast<float>(glyph.left);
        const float origin_y = pen.y + static_cast<float>(glyph.top) + lift;
        const float mid_x = static_cast<float>(glyph.width) * 0.5f;
        const float mid_y = static_cast<float>(glyph.height) * 0.5f;
        // The baseline in rows below the bitmap's top: an ascent of 50 and a top of 12 put it at
        // 38. The slant pivots there, so leaning letters keep their footing.
        const float baseline = static_cast<float>(metrics.ascent - glyph.top);
        // Half the width and half the height would hold an upright glyph; the full sum leaves room
        // for the turn, and the last term for the lean.
        const float reach = static_cast<float>(glyph.width + glyph.height) + std::abs(slant) * static_cast<float>(glyph.height);
        // A glyph without pixels, such as a space, draws nothing but still moves the pen. The
        // check on the coverage's size keeps the lookups below within the buffer.
        if (glyph.width > 0 && glyph.height > 0 && glyph.coverage.size() >= static_cast<std::size_t>(glyph.width) * glyph.height) {
            // Each target pixel looks up its place in the upright glyph: undo
            // the slant about the baseline, then the turn about the middle.
            auto sample = [&](float gx, float gy) {
                // floor rather than a bare cast, because positions left of or above the glyph are
                // negative: -0.3 has to become -1, not 0.
                const int ix = static_cast<int>(std::floor(gx));
                const int iy = static_cast<int>(std::floor(gy));
                const float fx = gx - static_cast<float>(ix);
                const float fy = gy - static_cast<float>(iy);
                auto at = [&](int cx, int cy) {
                    // Outside the bitmap the coverage is zero, so border pixels fade out instead
                    // of being cut off.
                    if (cx < 0 || cy < 0 || cx >= glyph.width || cy >= glyph.height)
                        return 0.0f;
                    return static_cast<float>(glyph.coverage[static_cast<std::size_t>(cy) * glyph.width + cx]) / 255.0f;
                };
                // Blends the four neighbouring pixels, first along x and then along y, since a
                // turned glyph's pixels fall between those of the canvas.
                const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
                const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
                return top + (bottom - top) * fy;
            };
            const int x0 = std::max(0, static_cast<int>(origin_x + mid_x - reach));
            const int x1 = std::min(width_ - 1, static_cast<int>(origin_x + mid_x + reach));
            const int y0 = std::max(0, static_cast<int>(origin_y + mid_y - reach));
            const int y1 = std::min(height_ - 1, static_cast<int>(origin_y + mid_y + reach));
            for (int ty = y0; ty <= y1; ++ty)
                for (int tx = x0; tx <= x1; ++tx) {
                    const float local_y = static_cast<float>(ty) + 0.5f - origin_y;
                    // Above the baseline the lookup moves left, which makes the letter lean right:
                    // 20 pixels up at a slant of 0.16 it moves by 3.2.
                    const float unslanted_x = static_cast<float>(tx) + 0.5f - origin_x + slant * (local_y - baseline);
                    const float dx = unslanted_x - mid_x;
                    const float dy = local_y - mid_y;
                    // The half pixel taken off turns a position measured at pixel centres into a
                    // bitmap index.
                    const float gx = cos_t * dx + sin_t * dy + mid_x - 0.5f;
                    const float gy = -sin_t * dx + cos_t * dy + mid_y - 0.5f;
                    const float coverage = sample(gx, gy);
                    if (coverage > 0.0f)
                        blend(tx, ty, ink.at({static_cast<float>(tx), static_cast<float>(ty)}), coverage);
                }
        }
        x += static_cast<float>(glyph.advance);
        ++index;
    }
    return x;
}

std::uint32_t Drawing::pixel(int x, int y) const
{
    // Coordinates off the canvas read the nearest edge pixel.
    const Premultiplied& p = pixels_[static_cast<std::size_t>(std::clamp(y, 0, height_ - 1)) * width_ + std::clamp(x, 0, width_ - 1)];
    if (p.a <= 0.0f)
        return 0u;
    // Dividing by alpha undoes the premultiplying: 0.3 stored with alpha 0.5 comes out as 0.6.
    // Fully clear pixels have returned by now, so the division is never by zero.
    return pack_color({p.r / p.a, p.g / p.a, p.b / p.a, p.a});
}

// Row after row from y = 0, each from left to right, with no padding between rows.
std::vector<std::uint32_t> Drawing::rgba() const
{
    std::vector<std::uint32_t> rgba;
    rgba.reserve(pixels_.size());
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            rgba.push_back(pixel(x, y));
    return rgba;
}

} // namespace pingxi
