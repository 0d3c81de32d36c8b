#include "platform/opencv/target_tracker.h"

#include "platform/opencv/target_search.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include <algorithm>
#include <optional>

namespace pingxi {

namespace {

const cv::Size flow_window(21, 21);
constexpr int flow_levels = 3;
// A point whose flow back from the new picture misses where it came from by
// more than this many pixels has slipped.
constexpr float flow_slip = 1.0f;
// A followed target is lost when fewer of its points than this, or than this
// share of those it started with, still agree on a homography.
constexpr int least_agreeing = 10;
constexpr float least_agreeing_share = 0.3f;
constexpr double flow_reprojection_error = 3.0;
// Points followed of a target, at most; fresh corners are added inside the
// target when fewer than `refill_below` are left.
constexpr std::size_t most_points = 120;
constexpr std::size_t refill_below = 50;
// Below this share of the target under the agreeing points, it is lost.
constexpr double least_covered_followed = 0.1;

struct Followed {
    cv::Matx33d homography;
    std::vector<cv::Point2f> on_target;
    std::vector<cv::Point2f> in_picture;
    std::size_t started_with = 0;
};

void keep_at_most(Followed& followed, std::size_t count)
{
    if (followed.on_target.size() <= count)
        return;
    // Every n-th point, so that those kept stay spread over the target.
    const double step = static_cast<double>(followed.on_target.size()) / static_cast<double>(count);
    Followed kept{followed.homography, {}, {}, 0};
    for (std::size_t i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(static_cast<double>(i) * step);
        kept.on_target.push_back(followed.on_target[k]);
        kept.in_picture.push_back(followed.in_picture[k]);
    }
    followed = std::move(kept);
}

} // namespace

struct TargetTracker::Flow {
    std::vector<std::optional<Followed>> followed;
    std::vector<cv::Mat> previous;
    cv::Size previous_size;
    int since_search = 0;

    // The target's points into the new picture; false when it is lost there.
    bool follow(const TargetMatcher& matcher, std::size_t which, Followed& target, const std::vector<cv::Mat>& next, const cv::Mat& grey)
    {
        const cv::Size target_size(matcher.width(which), matcher.height(which));
        std::vector<cv::Point2f> moved;
        std::vector<cv::Point2f> back;
        std::vector<std::uint8_t> ahead_ok;
        std::vector<std::uint8_t> back_ok;
        std::vector<float> error;
        const cv::TermCriteria stop(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03);
        cv::calcOpticalFlowPyrLK(previous, next, target.in_picture, moved, ahead_ok, error, flow_window, flow_levels, stop);
        cv::calcOpticalFlowPyrLK(next, previous, moved, back, back_ok, error, flow_window, flow_levels, stop);
        std::vector<cv::Point2f> on_target;
        std::vector<cv::Point2f> in_picture;
        for (std::size_t i = 0; i < moved.size(); ++i)
            if (ahead_ok[i] && back_ok[i] && cv::norm(back[i] - target.in_picture[i]) <= flow_slip) {
                on_target.push_back(target.on_target[i]);
                in_picture.push_back(moved[i]);
            }
        const auto least = std::max(static_cast<std::size_t>(least_agreeing), static_cast<std::size_t>(least_agreeing_share * target.started_with));
        if (on_target.size() < least)
            return false;
        std::vector<std::uint8_t> inliers;
        const cv::Mat homography = cv::findHomography(on_target, in_picture, cv::RANSAC, flow_reprojection_error, inliers);
        if (homography.empty() || static_cast<std::size_t>(cv::countNonZero(inliers)) < least)
            return false;
        target.homography = cv::Matx33d(homography);
        if (!plausible(corners_through(target.homography, target_size)))
            return false;
        // A homography that slipped off the print (a blur, a hand over it) no longer looks like it.
        if (!matcher.looks_like({which, target.homography, {}, {}}, grey))
            return false;
        target.on_target.clear();
        target.in_picture.clear();
        for (std::size_t i = 0; i < inliers.size(); ++i)
            if (inliers[i]) {
                target.on_target.push_back(on_target[i]);
                target.in_picture.push_back(in_picture[i]);
            }
        if (covered_share(target.on_target, target_size) < least_covered_followed)
            return false;
        if (target.in_picture.size() < refill_below)
            refill(target, grey);
        return true;
    }

    // Fresh corners among the agreeing points (not out to the corners the
    // homography puts the target's, which a small error there would put on
    // the background), placed on the target through the homography.
    static void refill(Followed& target, const cv::Mat& grey)
    {
        std::vector<cv::Point2f> hull;
        cv::convexHull(target.in_picture, hull);
        std::vector<cv::Point> outline(hull.begin(), hull.end());
        // Looked for only about the outline: the corners' strengths there
        // are those of the whole picture (the part's filters read the
        // pixels round it), and the rest of the picture has none to give.
        constexpr int about = 8;
        const cv::Rect part = (cv::boundingRect(outline) + cv::Size(2 * about, 2 * about) - cv::Point(about, about)) & cv::Rect(cv::Point(), grey.size());
        if (part.empty())
            return;
        for (cv::Point& corner : outline)
            corner -= part.tl();
        cv::Mat inside(part.size(), CV_8UC1, cv::Scalar(0));
        cv::fillConvexPoly(inside, outline, cv::Scalar(255));
        std::vector<cv::Point2f> fresh;
        cv::goodFeaturesToTrack(grey(part), fresh, static_cast<int>(most_points - target.in_picture.size()), 0.01, 6.0, inside);
        if (fresh.empty())
            return;
        for (cv::Point2f& point : fresh)
            point += cv::Point2f(part.tl());
        std::vector<cv::Point2f> placed;
        cv::perspectiveTransform(fresh, placed, cv::Mat(target.homography.inv()));
        target.in_picture.insert(target.in_picture.end(), fresh.begin(), fresh.end());
        target.on_target.insert(target.on_target.end(), placed.begin(), placed.end());
        target.started_with = target.in_picture.size();
    }
};

TargetTracker::TargetTracker(std::shared_ptr<const TargetMatcher> matcher) : matcher_(std::move(matcher)), flow_(std::make_unique<Flow>())
{
    flow_->followed.resize(matcher_->size());
}

TargetTracker::~TargetTracker() = default;

void TargetTracker::forget()
{
    for (auto& followed : flow_->followed)
        followed.reset();
    flow_->previous.clear();
}

std::vector<Sighting> TargetTracker::look(const Sprite& picture)
{
    const cv::Mat grey = normalised_grey(picture);
    if (flow_->previous.empty() || flow_->previous_size != grey.size())
        forget();
    // The picture's sizes for the flow, made only when a target is followed
    // into it or out of it: a picture searched in vain needs none.
    std::vector<cv::Mat> pyramid;
    auto made_pyramid = [&]() -> const std::vector<cv::Mat>& {
        if (pyramid.empty())
            cv::buildOpticalFlowPyramid(grey, pyramid, flow_window, flow_levels);
        return pyramid;
    };
    bool any_followed = false;
    for (std::size_t t = 0; t < flow_->followed.size(); ++t) {
        std::optional<Followed>& followed = flow_->followed[t];
        if (followed && !flow_->follow(*matcher_, t, *followed, made_pyramid(), grey))
            followed.reset();
        any_followed = any_followed || followed.has_value();
    }
    searched_ = !any_followed || ++flow_->since_search >= search_every;
    if (searched_) {
        flow_->since_search = 0;
        std::vector<bool> wanted(flow_->followed.size());
        for (std::size_t t = 0; t < wanted.size(); ++t)
            wanted[t] = !flow_->followed[t];
        for (TargetFound& found : matcher_->search(grey, wanted)) {
            Followed followed{found.homography, std::move(found.on_target), std::move(found.in_picture), 0};
            keep_at_most(followed, most_points);
            followed.started_with = followed.in_picture.size();
            flow_->followed[found.target] = std::move(followed);
        }
    }
    const bool followed_on = std::any_of(flow_->followed.begin(), flow_->followed.end(), [](const auto& followed) { return followed.has_value(); });
    if (followed_on)
        made_pyramid();
    flow_->previous = std::move(pyramid);
    flow_->previous_size = grey.size();
    std::vector<Sighting> sightings;
    for (std::size_t t = 0; t < flow_->followed.size(); ++t) {
        if (!flow_->followed[t])
            continue;
        const auto corners = corners_through(flow_->followed[t]->homography, {matcher_->width(t), matcher_->height(t)});
        Sighting sighting{t, {}};
        for (std::size_t i = 0; i < 4; ++i)
            sighting.corners[i] = {corners[i].x, corners[i].y};
        sightings.push_back(sighting);
    }
    return sightings;
}

} // namespace pingxi
