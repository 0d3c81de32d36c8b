#include "platform/opencv/target_matcher.h"

#include "platform/opencv/descriptor_index.h"
#include "platform/opencv/target_search.h"
#include "platform/render/rgba_image.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>


namespace pingxi {

namespace {

// The sizes, as shares of its picture's, at which a target's features are
// found: down to about an eighth of its picture's width, which on a camera
// picture of 640 is a print at 10 % of the picture; so that a print at 15 %
// is also found at the camera picture's next size, sharper there when a
// video's compression has softened it.
constexpr float size_step = 0.75f;
constexpr int sizes = 8;
// Features of a target seen whole at its picture's size; fewer at smaller sizes.
constexpr int features_at_full_size = 600;
// The target as seen from a steep side, turned this far off the camera's axis.
constexpr float side_view_degrees = 55.0f;
constexpr int side_axes = 8;
constexpr float side_view_sizes[] = {0.7f, 0.4f, 0.22f};
// A camera picture's features: at most this many in each cell of a grid, so
// that a print in clutter keeps its own; at four sizes, for a print near and
// for a blurred picture, which is sharper smaller.
constexpr int grid_cell = 64;
constexpr int per_cell = 20;
constexpr int least_per_cell = 4;
constexpr int candidate_features = 4000;
constexpr int picture_levels = 4;
constexpr float picture_level_step = 1.4f;
// Corners are kept down to this contrast, once the picture is normalised.
constexpr int corner_threshold = 9;
// A match is kept only when the next nearest feature elsewhere on the
// target is further off by this ratio.
constexpr float distinct_ratio = 0.8f;
// Bits in which matching descriptors may differ, of 256; chance pairs differ in about half.
constexpr float farthest_match = 64.0f;
// A candidate further off than this can neither match nor, as the next
// nearest, fail a match the ratio test: it is not weighed further.
constexpr float farthest_weighed = farthest_match / distinct_ratio;
// Two features of a target this far apart are at different places of it.
constexpr float same_place = 8.0f;
// Fewer agreeing matches than this are taken for chance, so that a picture
// without the target finds nothing; and some of them must lie inside the
// frame that all targets share.
constexpr int least_inliers = 10;
constexpr int least_inside = 6;
constexpr float frame_margin = 0.14f;
// A print small in the picture shows few corners inside its frame: fewer
// inside will do when what lies over its inside looks very like it (a print
// in the targets' frame with another inside comes to 0.74 at most).
constexpr int least_inside_when_alike = 4;
constexpr float close_likeness = 0.85f;
// What a homography puts over a target's inside must look like it this much
// (the correlation of the two, small and soft): a sign that shares some
// corners with a target does not.
const cv::Size thumbnail(64, 48);
// Half of a print under a hand still looks like it by about 0.57.
constexpr float least_likeness = 0.5f;
constexpr double reprojection_error = 4.0;
// The agreeing features must spread over this share of the target at least.
constexpr double least_covered = 0.15;
// Rounds of the homography's sampling at most (PROSAC with early rejection,
// OpenCV's RHO, which gives up early on a target that is not there).
constexpr int ransac_rounds = 2000;
// A target seen smaller than this many pixels a side is too small to place.
constexpr double least_side = 16.0;

const cv::Ptr<cv::CLAHE>& equaliser()
{
    static const cv::Ptr<cv::CLAHE> made = cv::createCLAHE(3.0, cv::Size(8, 8));
    return made;
}

double cross(const cv::Point2f& a, const cv::Point2f& b, const cv::Point2f& c)
{
    return static_cast<double>(b.x - a.x) * (c.y - b.y) - static_cast<double>(b.y - a.y) * (c.x - b.x);
}

// ORB's corners of a picture, found as ORB finds them (its FAST corners at
// corner_threshold on each size of the picture, the best twice over by their
// FAST score weighed again by Harris's, the best of those kept), but without
// FAST's weakest corners where they cannot be kept: on a busy picture most
// of FAST's time goes to corners far below the level's best. A level's FAST
// corners above a higher threshold are exactly those above corner_threshold
// that score that high (a corner's score does not depend on the threshold,
// and a weaker neighbour never suppresses it), so where they are enough, the
// best of them are the same corners; where too few, the level is looked at
// again at corner_threshold. The higher threshold a level tries is a little
// under the weakest corner kept there in the last picture: it changes how
// long a search takes, never what it finds.
class PictureCorners {
public:
    PictureCorners()
    {
        // ORB's share of the features for each level, the finer ones more.
        const float factor = 1.0f / picture_level_step;
        float desired = candidate_features * (1.0f - factor) / (1.0f - static_cast<float>(std::pow(static_cast<double>(factor), picture_levels)));
        int sum = 0;
        for (int level = 0; level + 1 < picture_levels; ++level) {
            per_level_[static_cast<std::size_t>(level)] = cvRound(desired);
            sum += per_level_[static_cast<std::size_t>(level)];
            desired *= factor;
        }
        per_level_[picture_levels - 1] = std::max(candidate_features - sum, 0);
        for (auto& threshold : tried_)
            threshold.store(corner_threshold, std::memory_order_relaxed);
        // The rows of ORB's round patch, for a corner's orientation.
        const int half = patch_size / 2;
        half_widths_.resize(static_cast<std::size_t>(half) + 2);
        const int vmax = cvFloor(half * std::sqrt(2.0f) / 2 + 1);
        const int vmin = cvCeil(half * std::sqrt(2.0f) / 2);
        for (int v = 0; v <= vmax; ++v)
            half_widths_[static_cast<std::size_t>(v)] = cvRound(std::sqrt(static_cast<double>(half) * half - v * v));
        for (int v = half, v0 = 0; v >= vmin; --v) {
            while (half_widths_[static_cast<std::size_t>(v0)] == half_widths_[static_cast<std::size_t>(v0) + 1])
                ++v0;
            half_widths_[static_cast<std::size_t>(v)] = v0;
            ++v0;
        }
    }

    // The level's kept corners, in the level's pixels, their response Harris's.
    std::vector<cv::KeyPoint> find(const cv::Mat& level, int which) const
    {
        const auto wanted = static_cast<std::size_t>(per_level_[static_cast<std::size_t>(which)]);
        std::atomic<int>& tried = tried_[static_cast<std::size_t>(which)];
        std::vector<cv::KeyPoint> corners;
        int threshold = tried.load(std::memory_order_relaxed);
        for (;;) {
            cv::FAST(level, corners, threshold, true);
            cv::KeyPointsFilter::runByImageBorder(corners, level.size(), patch_size);
            if (threshold <= corner_threshold || corners.size() >= 2 * wanted)
                break;
            threshold = corner_threshold;
        }
        cv::KeyPointsFilter::retainBest(corners, static_cast<int>(2 * wanted));
        int next = corner_threshold;
        if (corners.size() >= 2 * wanted) {
            float weakest = corners.front().response;
            for (const cv::KeyPoint& k : corners)
                weakest = std::min(weakest, k.response);
            // A margin for the next picture's shake and noise.
            next = std::max(corner_threshold, static_cast<int>(weakest * 0.8f));
        }
        tried.store(next, std::memory_order_relaxed);
        // In the picture's order, as FAST gives them: which threshold found
        // them changes their order above, and what is found must not depend
        // on the pictures before.
        std::sort(corners.begin(), corners.end(), [](const cv::KeyPoint& a, const cv::KeyPoint& b) {
            return a.pt.y < b.pt.y || (a.pt.y == b.pt.y && a.pt.x < b.pt.x);
        });
        harris_responses(level, corners);
        cv::KeyPointsFilter::retainBest(corners, static_cast<int>(wanted));
        return corners;
    }

    // ORB's orientation of a corner in the level's pixels: from its patch's centroid.
    void orient(const cv::Mat& level, cv::KeyPoint& corner) const
    {
        const int half = patch_size / 2;
        const int step = static_cast<int>(level.step1());
        const std::uint8_t* centre = level.ptr<std::uint8_t>(cvRound(corner.pt.y)) + cvRound(corner.pt.x);
        int m01 = 0;
        int m10 = 0;
        for (int u = -half; u <= half; ++u)
            m10 += u * centre[u];
        for (int v = 1; v <= half; ++v) {
            int v_sum = 0;
            const int d = half_widths_[static_cast<std::size_t>(v)];
            for (int u = -d; u <= d; ++u) {
                const int plus = centre[u + v * step];
                const int minus = centre[u - v * step];
                v_sum += plus - minus;
                m10 += u * (plus + minus);
            }
            m01 += v * v_sum;
        }
        corner.angle = cv::fastAtan2(static_cast<float>(m01), static_cast<float>(m10));
    }

private:
    static constexpr int patch_size = 31;

    // Harris's corner response over a 7 by 7 block, as ORB weighs it.
    static void harris_responses(const cv::Mat& level, std::vector<cv::KeyPoint>& corners)
    {
        constexpr int block = 7;
        constexpr float harris_k = 0.04f;
        const int step = static_cast<int>(level.step);
        const float scale = 1.0f / ((1 << 2) * block * 255.0f);
        const float scale_4 = scale * scale * scale * scale;
        for (cv::KeyPoint& corner : corners) {
            const std::uint8_t* origin = level.ptr<std::uint8_t>(cvRound(corner.pt.y) - block / 2) + cvRound(corner.pt.x) - block / 2;
            int a = 0;
            int b = 0;
            int c = 0;
            for (int i = 0; i < block; ++i)
                for (int j = 0; j < block; ++j) {
                    const std::uint8_t* p = origin + i * step + j;
                    const int ix = (p[1] - p[-1]) * 2 + (p[-step + 1] - p[-step - 1]) + (p[step + 1] - p[step - 1]);
                    const int iy = (p[step] - p[-step]) * 2 + (p[step - 1] - p[-step - 1]) + (p[step + 1] - p[-step + 1]);
                    a += ix * ix;
                    b += iy * iy;
                    c += ix * iy;
                }
            corner.response = (static_cast<float>(a) * b - static_cast<float>(c) * c - harris_k * (static_cast<float>(a) + b) * (static_cast<float>(a) + b)) * scale_4;
        }
    }

    std::array<int, picture_levels> per_level_{};
    mutable std::array<std::atomic<int>, picture_levels> tried_;
    std::vector<int> half_widths_;
};

// The picture's features, at most per_cell strongest in each cell of the
// grid at the finest size, half as many at each coarser one (which sees the
// cell a size smaller), and never fewer than least_per_cell; only those kept
// are oriented and described.
void spread_features(const cv::Mat& grey, const PictureCorners& finder, cv::ORB& describer, std::vector<cv::KeyPoint>& keypoints, cv::Mat& descriptors)
{
    const int columns = (grey.cols + grid_cell - 1) / grid_cell;
    const int rows = (grey.rows + grid_cell - 1) / grid_cell;
    std::vector<std::vector<cv::KeyPoint>> cells(static_cast<std::size_t>(columns * rows));
    keypoints.clear();
    cv::Mat level = grey;
    for (int l = 0; l < picture_levels; ++l) {
        // ORB's sizes, each made from the one before.
        const float scale = static_cast<float>(std::pow(static_cast<double>(picture_level_step), l));
        if (l > 0) {
            cv::Mat smaller;
            cv::resize(level, smaller, cv::Size(cvRound(grey.cols / scale), cvRound(grey.rows / scale)), 0, 0, cv::INTER_LINEAR_EXACT);
            level = smaller;
        }
        for (auto& cell : cells)
            cell.clear();
        for (const cv::KeyPoint& k : finder.find(level, l)) {
            const int c = std::clamp(static_cast<int>(k.pt.x * scale) / grid_cell, 0, columns - 1);
            const int r = std::clamp(static_cast<int>(k.pt.y * scale) / grid_cell, 0, rows - 1);
            cells[static_cast<std::size_t>(r * columns + c)].push_back(k);
        }
        const auto most = static_cast<std::size_t>(std::max(least_per_cell, per_cell >> l));
        for (std::vector<cv::KeyPoint>& cell : cells) {
            if (cell.size() > most) {
                std::nth_element(cell.begin(), cell.begin() + static_cast<std::ptrdiff_t>(most), cell.end(),
                    [](const cv::KeyPoint& a, const cv::KeyPoint& b) { return a.response > b.response; });
                cell.resize(most);
            }
            for (cv::KeyPoint& k : cell) {
                finder.orient(level, k);
                k.octave = l;
                k.size = 31.0f * scale;
                k.pt *= scale;
                keypoints.push_back(k);
            }
        }
    }
    describer.compute(grey, keypoints, descriptors);
}

// A frame feature matched to a target's.
struct Match {
    cv::Point2f on_target;
    cv::Point2f in_picture;
    float turn = 0.0f; // degrees the picture's feature is turned from the target's
    int distance = 0;  // bits their descriptors differ in
};

// Matches of a print turn their features all by about the same angle (a
// tilt spreads them some tens of degrees), chance ones by any: the commonest
// turn is where a window of 30 degrees, slid round in steps of 10, holds the
// most, wherever 0 falls (a print facing the camera upright turns its
// features by about 0, which fixed sectors would split); only the matches
// within 45 degrees of it are kept, the closest first (the homography's
// sampling tries those first).
void keep_agreeing_turns(std::vector<Match>& matches)
{
    constexpr int sectors = 36;
    constexpr int counted_reach = 1;
    constexpr int kept_reach = 4;
    std::array<int, sectors> votes{};
    auto sector = [](float degrees) {
        const float wrapped = std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f);
        return std::min(sectors - 1, static_cast<int>(wrapped / (360.0f / sectors)));
    };
    for (const Match& m : matches)
        ++votes[static_cast<std::size_t>(sector(m.turn))];
    int peak = 0;
    int most = -1;
    for (int centre = 0; centre < sectors; ++centre) {
        int held = 0;
        for (int off = -counted_reach; off <= counted_reach; ++off)
            held += votes[static_cast<std::size_t>((centre + off + sectors) % sectors)];
        if (held > most) {
            most = held;
            peak = centre;
        }
    }
    std::erase_if(matches, [&](const Match& m) {
        const int off = (sector(m.turn) - peak + sectors) % sectors;
        return std::min(off, sectors - off) > kept_reach;
    });
    std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) { return a.distance < b.distance; });
}

// What lies over a target's inside (its frame left out) in `picture`, with
// `homography` from the target's pixels to the picture's, small and soft.
cv::Mat inside_of(const cv::Mat& picture, const cv::Matx33d& homography, cv::Size target = {})
{
    const cv::Size size = target.area() > 0 ? target : picture.size();
    const float x0 = size.width * frame_margin;
    const float y0 = size.height * frame_margin;
    const double sx = size.width * (1.0 - 2.0 * frame_margin) / thumbnail.width;
    const double sy = size.height * (1.0 - 2.0 * frame_margin) / thumbnail.height;
    const cv::Matx33d from_thumbnail(sx, 0, x0, 0, sy, y0, 0, 0, 1);
    cv::Mat small;
    cv::warpPerspective(picture, small, cv::Mat(homography * from_thumbnail), thumbnail, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
    cv::GaussianBlur(small, small, cv::Size(0, 0), 1.2);
    return small;
}

// A view of the target picture at `size` of it, given `shape` (target pixels
// to the view's, at the target's size), on grey paper a little larger than it.
struct View {
    cv::Mat grey;
    cv::Matx33d to_target;
};

View view_of(const cv::Mat& target, float size, const cv::Matx33d& shape)
{
    // Shrunk first as a lens averages it, then given its shape: a warp alone
    // would alias a small view.
    cv::Mat small = target;
    if (size < 1.0f)
        cv::resize(target, small, cv::Size(), size, size, cv::INTER_AREA);
    const cv::Matx33d shrink(static_cast<double>(small.cols) / target.cols, 0, 0, 0, static_cast<double>(small.rows) / target.rows, 0, 0, 0, 1);
    const cv::Matx33d view = shrink * shape * shrink.inv();
    const auto corners = corners_through(view, small.size());
    cv::Rect2f box = cv::boundingRect(std::vector<cv::Point2f>(corners.begin(), corners.end()));
    constexpr float pad = 24.0f;
    const cv::Matx33d shift(1, 0, pad - box.x, 0, 1, pad - box.y, 0, 0, 1);
    const cv::Matx33d placed = shift * view;
    View made;
    const cv::Size seen(static_cast<int>(box.width + 2 * pad), static_cast<int>(box.height + 2 * pad));
    cv::warpPerspective(small, made.grey, cv::Mat(placed), seen, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(128));
    made.to_target = (placed * shrink).inv();
    return made;
}

// The target picture turned `degrees` away about an axis through its centre
// (axis 0 and 2 upright, 1 and 3 level; which edge comes nearer by which),
// seen with a little perspective.
cv::Matx33d upright_side_view(cv::Size target, float degrees, int axis)
{
    const float w = static_cast<float>(target.width);
    const float h = static_cast<float>(target.height);
    const float squeeze = std::cos(degrees * static_cast<float>(CV_PI) / 180.0f);
    constexpr float near_grow = 0.12f;
    std::array<cv::Point2f, 4> to{{{0, 0}, {w, 0}, {w, h}, {0, h}}};
    const std::array<cv::Point2f, 4> from = to;
    // Axis 0 and 2: the print turned about its vertical axis, one edge nearer.
    if (axis % 2 == 0) {
        const float near = axis == 0 ? 1.0f + near_grow : 1.0f - near_grow;
        const float far = 2.0f - near;
        to = {{{0, h * 0.5f * (1 - near)}, {w * squeeze, h * 0.5f * (1 - far)}, {w * squeeze, h * 0.5f * (1 + far)}, {0, h * 0.5f * (1 + near)}}};
    } else {
        const float near = axis == 1 ? 1.0f + near_grow : 1.0f - near_grow;
        const float far = 2.0f - near;
        to = {{{w * 0.5f * (1 - near), 0}, {w * 0.5f * (1 + near), 0}, {w * 0.5f * (1 + far), h * squeeze}, {w * 0.5f * (1 - far), h * squeeze}}};
    }
    return cv::Matx33d(cv::getPerspectiveTransform(from.data(), to.data()));
}

// The same about eight axes: the four upright and level ones, and four
// slanting half-way between, the view turned in its plane by an eighth.
cv::Matx33d side_view(cv::Size target, float degrees, int axis)
{
    if (axis < 4)
        return upright_side_view(target, degrees, axis);
    const double c = std::cos(CV_PI / 4.0);
    const double x = target.width * 0.5;
    const double y = target.height * 0.5;
    const cv::Matx33d turn(c, -c, x - c * x + c * y, c, c, y - c * x - c * y, 0, 0, 1);
    return turn * upright_side_view(target, degrees, axis - 4) * turn.inv();
}

} // namespace

cv::Mat normalised_grey(const Sprite& picture)
{
    // The sprite's pixels are R, G, B, A bytes in memory.
    const cv::Mat rgba(picture.height, picture.width, CV_8UC4, const_cast<std::uint32_t*>(picture.rgba.data()));
    cv::Mat grey;
    cv::cvtColor(rgba, grey, cv::COLOR_RGBA2GRAY);
    cv::Mat alpha;
    cv::extractChannel(rgba, alpha, 3);
    double least_alpha = 255.0;
    cv::minMaxLoc(alpha, &least_alpha);
    if (least_alpha < 255.0) {
        // See-through pixels show the paper's white.
        cv::Mat paper(grey.size(), CV_8UC1, cv::Scalar(255));
        cv::Mat clear;
        cv::subtract(cv::Scalar(255), alpha, clear);
        cv::Mat seen;
        cv::multiply(grey, alpha, seen, 1.0 / 255.0, CV_16U);
        cv::Mat behind;
        cv::multiply(paper, clear, behind, 1.0 / 255.0, CV_16U);
        cv::add(seen, behind, seen);
        seen.convertTo(grey, CV_8UC1);
    }
    // A dim picture stretched to the full range first: the tiles' evening
    // out is limited, and would leave it dim.
    double low = 0.0;
    double high = 0.0;
    cv::minMaxLoc(grey, &low, &high);
    if (high - low > 0.0 && high - low < 160.0)
        grey.convertTo(grey, CV_8UC1, 255.0 / (high - low), -low * 255.0 / (high - low));
    cv::Mat even;
    equaliser()->apply(grey, even);
    return even;
}

std::array<cv::Point2f, 4> corners_through(const cv::Matx33d& homography, cv::Size target)
{
    const float w = static_cast<float>(target.width);
    const float h = static_cast<float>(target.height);
    std::vector<cv::Point2f> seen;
    cv::perspectiveTransform(std::vector<cv::Point2f>{{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}}, seen, cv::Mat(homography));
    return {seen[0], seen[1], seen[2], seen[3]};
}

double covered_share(const std::vector<cv::Point2f>& points, cv::Size target)
{
    if (points.size() < 3)
        return 0.0;
    std::vector<cv::Point2f> hull;
    cv::convexHull(points, hull);
    return cv::contourArea(hull) / (static_cast<double>(target.width) * target.height);
}

bool plausible(const std::array<cv::Point2f, 4>& quad)
{
    for (std::size_t i = 0; i < 4; ++i) {
        if (!std::isfinite(quad[i].x) || !std::isfinite(quad[i].y))
            return false;
        if (cross(quad[i], quad[(i + 1) % 4], quad[(i + 2) % 4]) <= 0.0)
            return false;
        if (cv::norm(quad[(i + 1) % 4] - quad[i]) < least_side)
            return false;
    }
    return true;
}

struct TargetMatcher::Features {
    struct Target {
        std::vector<cv::Point2f> points;
        cv::Size size;
        // The target small and soft, for a look at what a homography puts over it.
        cv::Mat thumbnail;
    };
    std::vector<Target> targets;
    // Which target each indexed feature is of, and where on it.
    std::vector<std::size_t> owner;
    std::vector<cv::Point2f> place;
    // The feature's orientation on the target, in degrees.
    std::vector<float> angle;
    PictureCorners picture_corners;
    // Describes the picture's features where they were found.
    cv::Ptr<cv::ORB> picture_describer
        = cv::ORB::create(candidate_features, picture_level_step, picture_levels, 31, 0, 2, cv::ORB::HARRIS_SCORE, 31, corner_threshold);
    // All targets' descriptors in one index, built once all are found.
    cv::Mat descriptors;
    std::unique_ptr<DescriptorIndex> index;

    // How like its target's inside what `found`'s homography puts over it looks, up to 1.
    float likeness(const TargetFound& found, const cv::Mat& grey) const
    {
        const Target& target = targets[found.target];
        cv::Mat likeness;
        cv::matchTemplate(inside_of(grey, found.homography, target.size), target.thumbnail, likeness, cv::TM_CCOEFF_NORMED);
        return likeness.at<float>(0, 0);
    }

    void add(std::size_t target, const cv::Mat& grey, float size, const cv::Matx33d& shape, int features)
    {
        const View seen = view_of(grey, size, shape);
        cv::Ptr<cv::ORB> detector = cv::ORB::create(features, 1.2f, 1, 31, 0, 2, cv::ORB::HARRIS_SCORE, 31, corner_threshold);
        std::vector<cv::KeyPoint> keypoints;
        cv::Mat descriptors;
        detector->detectAndCompute(seen.grey, cv::noArray(), keypoints, descriptors);
        if (keypoints.empty())
            return;
        std::vector<cv::Point2f> at;
        cv::KeyPoint::convert(keypoints, at);
        // Each feature's orientation, a short step along it, taken back onto the target too.
        for (const cv::KeyPoint& k : keypoints) {
            const float a = k.angle * static_cast<float>(CV_PI) / 180.0f;
            at.push_back(k.pt + 4.0f * cv::Point2f(std::cos(a), std::sin(a)));
        }
        std::vector<cv::Point2f> on_target;
        cv::perspectiveTransform(at, on_target, cv::Mat(seen.to_target));
        const std::size_t count = keypoints.size();
        const cv::Rect2f inside(0.0f, 0.0f, static_cast<float>(grey.cols), static_cast<float>(grey.rows));
        for (std::size_t i = 0; i < count; ++i) {
            if (!inside.contains(on_target[i]))
                continue;
            const cv::Point2f along = on_target[count + i] - on_target[i];
            angle.push_back(std::atan2(along.y, along.x) * 180.0f / static_cast<float>(CV_PI));
            this->descriptors.push_back(descriptors.row(static_cast<int>(i)));
            owner.push_back(target);
            place.push_back(on_target[i]);
            targets[target].points.push_back(on_target[i]);
        }
    }
};

TargetMatcher::TargetMatcher(std::span<const TargetPicture> targets) : features_(std::make_unique<Features>())
{
    for (const TargetPicture& target : targets) {
        names_.push_back(target.name);
        aspects_.push_back(static_cast<float>(target.picture->width) / static_cast<float>(target.picture->height));
        const std::size_t t = features_->targets.size();
        features_->targets.push_back({{}, {target.picture->width, target.picture->height}, {}});
        const cv::Mat grey = normalised_grey(*target.picture);
        features_->targets.back().thumbnail = inside_of(grey, cv::Matx33d::eye());
        float size = 1.0f;
        for (int i = 0; i < sizes; ++i, size *= size_step) {
            features_->add(t, grey, size, cv::Matx33d::eye(), std::max(60, static_cast<int>(features_at_full_size * size)));
        }
        for (int axis = 0; axis < side_axes; ++axis)
            for (float view_size : side_view_sizes)
                features_->add(t, grey, view_size, side_view(grey.size(), side_view_degrees, axis),
                    std::max(50, static_cast<int>(features_at_full_size * view_size * 0.6f)));
    }
    features_->index = std::make_unique<DescriptorIndex>(features_->descriptors);
}

TargetMatcher::~TargetMatcher() = default;

std::size_t TargetMatcher::find(std::string_view name) const
{
    return static_cast<std::size_t>(std::find(names_.begin(), names_.end(), name) - names_.begin());
}

std::size_t TargetMatcher::features(std::size_t target) const { return features_->targets[target].points.size(); }

int TargetMatcher::width(std::size_t target) const { return features_->targets[target].size.width; }

int TargetMatcher::height(std::size_t target) const { return features_->targets[target].size.height; }

std::vector<Sighting> TargetMatcher::look(const Sprite& picture) const
{
    std::vector<Sighting> sightings;
    for (const TargetFound& found : search(normalised_grey(picture), std::vector<bool>(size(), true))) {
        const auto corners = corners_through(found.homography, features_->targets[found.target].size);
        Sighting sighting{found.target, {}};
        for (std::size_t i = 0; i < 4; ++i)
            sighting.corners[i] = {corners[i].x, corners[i].y};
        sightings.push_back(sighting);
    }
    return sightings;
}

bool TargetMatcher::looks_like(const TargetFound& found, const cv::Mat& grey) const { return features_->likeness(found, grey) >= least_likeness; }

std::vector<TargetFound> TargetMatcher::search(const cv::Mat& grey, const std::vector<bool>& wanted) const
{
    std::vector<TargetFound> found;
    if (features_->index->size() == 0)
        return found;
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    spread_features(grey, features_->picture_corners, *features_->picture_describer, keypoints, descriptors);
    if (descriptors.rows < least_inliers)
        return found;
    // Each target on its own: a frame feature matches a target's when no
    // feature elsewhere on that target comes near as close. What two
    // targets share does not stop either from being found.
    const std::size_t count = features_->targets.size();
    std::vector<std::vector<Match>> matches(count);
    std::vector<std::uint32_t> candidates;
    std::vector<int> bits;
    struct Nearest {
        int best = 257;
        std::uint32_t row = 0;
        int second = 257;
    };
    std::vector<Nearest> nearest(count);
    for (int q = 0; q < descriptors.rows; ++q) {
        const std::uint8_t* query = descriptors.ptr<std::uint8_t>(q);
        candidates.clear();
        features_->index->candidates(query, candidates);
        features_->index->distances(query, candidates, bits);
        std::fill(nearest.begin(), nearest.end(), Nearest{});
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            const int d = bits[c];
            if (static_cast<float>(d) > farthest_weighed)
                continue;
            const std::uint32_t row = candidates[c];
            const std::size_t t = features_->owner[row];
            if (!wanted[t])
                continue;
            Nearest& n = nearest[t];
            if (d < n.best) {
                if (n.best <= 256 && cv::norm(features_->place[row] - features_->place[n.row]) > same_place)
                    n.second = n.best;
                n.best = d;
                n.row = row;
            } else if (d < n.second && cv::norm(features_->place[row] - features_->place[n.row]) > same_place) {
                n.second = d;
            }
        }
        for (std::size_t t = 0; t < count; ++t) {
            const Nearest& n = nearest[t];
            if (n.best > farthest_match || n.best >= distinct_ratio * n.second)
                continue;
            const cv::KeyPoint& seen = keypoints[static_cast<std::size_t>(q)];
            matches[t].push_back({features_->place[n.row], seen.pt, seen.angle - features_->angle[n.row], n.best});
        }
    }
    for (std::vector<Match>& of_target : matches)
        keep_agreeing_turns(of_target);
    for (std::size_t t = 0; t < count; ++t) {
        if (matches[t].size() < static_cast<std::size_t>(least_inliers))
            continue;
        std::vector<cv::Point2f> from;
        std::vector<cv::Point2f> to;
        for (const Match& m : matches[t]) {
            from.push_back(m.on_target);
            to.push_back(m.in_picture);
        }
        std::vector<std::uint8_t> inliers;
        const cv::Mat homography = cv::findHomography(from, to, cv::RHO, reprojection_error, inliers, ransac_rounds);
        if (homography.empty() || cv::countNonZero(inliers) < least_inliers)
            continue;
        const cv::Size size = features_->targets[t].size;
        const cv::Rect2f inside(size.width * frame_margin, size.height * frame_margin, size.width * (1.0f - 2.0f * frame_margin),
            size.height * (1.0f - 2.0f * frame_margin));
        TargetFound sighting{t, cv::Matx33d(homography), {}, {}};
        int within = 0;
        for (std::size_t i = 0; i < inliers.size(); ++i) {
            if (!inliers[i])
                continue;
            sighting.on_target.push_back(from[i]);
            sighting.in_picture.push_back(to[i]);
            within += inside.contains(from[i]) ? 1 : 0;
        }
        if (within < least_inside_when_alike || covered_share(sighting.on_target, size) < least_covered
            || !plausible(corners_through(sighting.homography, size)))
            continue;
        const float like = features_->likeness(sighting, grey);
        if (like < least_likeness || (within < least_inside && like < close_likeness))
            continue;
        found.push_back(std::move(sighting));
    }
    return found;
}

} // namespace pingxi
