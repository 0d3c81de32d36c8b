// The image-target tracker over footage made here (tests/opencv/footage.h),
// one benchmark per condition, beside a plain ORB + homography pipeline on the
// same pictures; one core. Each prints, as counters:
//   found      % of the frames with a target in view in which it was found where it lies
//   false_pos  sightings of a target not in view
//   misplaced  sightings of a target in view far from where it lies
//   missed     clips in which a target in view was never found
//   to_find    frames from a target's entering to its first finding, mean, and worst
//   ms_detect  ms a frame on frames the tracker searched, ms_track on frames it only followed,
//              of the thread's own time on its core
// The negatives benchmark films backgrounds alone, look-alike signs and
// prints in the targets' own frame with another inside. The ones "through
// MJPEG" read their clips back from an MJPEG video, as `--scan` does.
#include "opencv/footage.h"
#include "platform/opencv/target_matcher.h"
#include "platform/opencv/target_tracker.h"
#include "platform/render/rgba_image.h"

#include <benchmark/benchmark.h>
#include <opencv2/calib3d.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

using namespace pingxi;
using namespace pingxi::footage;

struct Seen {
    std::size_t target;
    std::array<cv::Point2f, 4> corners;
};

// A tracker under test: pictures one after another, a clip at a time.
class Method {
public:
    virtual ~Method() = default;
    virtual void new_clip() = 0;
    // The picture both ways: as OpenCV reads it, and as the game's camera gives it.
    virtual std::vector<Seen> look(const cv::Mat& bgr, const Sprite& picture) = 0;
    // Whether the last look searched the whole picture, or only followed what it had.
    virtual bool searched() const { return true; }
};

Sprite sprite_of(const cv::Mat& bgr)
{
    Sprite sprite{"camera", bgr.cols, bgr.rows, {}};
    sprite.rgba.pixels().resize(static_cast<std::size_t>(bgr.cols) * bgr.rows);
    for (int row = 0; row < bgr.rows; ++row)
        for (int x = 0; x < bgr.cols; ++x) {
            const cv::Vec3b p = bgr.at<cv::Vec3b>(row, x);
            sprite.rgba.pixels()[static_cast<std::size_t>(row) * bgr.cols + x] = pack_rgba(p[2], p[1], p[0], 255);
        }
    return sprite;
}

const std::vector<Sprite>& target_sprites()
{
    static const std::vector<Sprite> sprites = [] {
        std::vector<Sprite> made;
        for (const cv::Mat& print : prints())
            made.push_back(sprite_of(print));
        return made;
    }();
    return sprites;
}

std::vector<TargetPicture> target_pictures()
{
    static const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    std::vector<TargetPicture> pictures;
    for (std::size_t t = 0; t < target_sprites().size(); ++t)
        pictures.push_back({names[t], &target_sprites()[t]});
    return pictures;
}

class OurTracker : public Method {
public:
    void new_clip() override { tracker_.forget(); }
    std::vector<Seen> look(const cv::Mat&, const Sprite& picture) override
    {
        std::vector<Seen> seen;
        for (const Sighting& s : tracker_.look(picture))
            seen.push_back({s.target, {{{s.corners[0].x, s.corners[0].y}, {s.corners[1].x, s.corners[1].y}, {s.corners[2].x, s.corners[2].y},
                                          {s.corners[3].x, s.corners[3].y}}}});
        return seen;
    }
    bool searched() const override { return tracker_.searched(); }

private:
    TargetTracker tracker_{std::make_shared<const TargetMatcher>(target_pictures())};
};

// ORB's 1,500 strongest corners, each target's matched by brute force with
// the ratio test, a RANSAC homography of 15 inliers or more.
class PlainOrb : public Method {
public:
    PlainOrb()
    {
        for (const cv::Mat& print : prints()) {
            Target t;
            std::vector<cv::KeyPoint> keys;
            orb_->detectAndCompute(print, cv::noArray(), keys, t.descriptors);
            cv::KeyPoint::convert(keys, t.points);
            t.size = print.size();
            targets_.push_back(std::move(t));
        }
    }
    void new_clip() override {}
    std::vector<Seen> look(const cv::Mat& bgr, const Sprite&) override
    {
        std::vector<Seen> seen;
        cv::Mat grey;
        cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
        std::vector<cv::KeyPoint> keys;
        cv::Mat descriptors;
        orb_->detectAndCompute(grey, cv::noArray(), keys, descriptors);
        if (descriptors.rows < 15)
            return seen;
        for (std::size_t i = 0; i < targets_.size(); ++i) {
            std::vector<std::vector<cv::DMatch>> pairs;
            matcher_.knnMatch(descriptors, targets_[i].descriptors, pairs, 2);
            std::vector<cv::Point2f> from, to;
            for (const auto& pair : pairs)
                if (pair.size() == 2 && pair[0].distance < 0.75f * pair[1].distance) {
                    from.push_back(targets_[i].points[pair[0].trainIdx]);
                    to.push_back(keys[pair[0].queryIdx].pt);
                }
            if (from.size() < 15)
                continue;
            std::vector<uchar> inliers;
            const cv::Mat h = cv::findHomography(from, to, cv::RANSAC, 4.0, inliers);
            if (h.empty() || cv::countNonZero(inliers) < 15)
                continue;
            const float w = static_cast<float>(targets_[i].size.width);
            const float ht = static_cast<float>(targets_[i].size.height);
            std::vector<cv::Point2f> corners;
            cv::perspectiveTransform(std::vector<cv::Point2f>{{0, 0}, {w, 0}, {w, ht}, {0, ht}}, corners, h);
            seen.push_back({i, {corners[0], corners[1], corners[2], corners[3]}});
        }
        return seen;
    }

private:
    struct Target {
        std::vector<cv::Point2f> points;
        cv::Mat descriptors;
        cv::Size size;
    };
    cv::Ptr<cv::ORB> orb_ = cv::ORB::create(1500);
    cv::BFMatcher matcher_{cv::NORM_HAMMING};
    std::vector<Target> targets_;
};

// The time this thread has run, in ms: on a shared machine, what another
// program takes of the core is not counted.
double cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

struct Tally {
    long in_view = 0;
    long found = 0;
    long false_positives = 0;
    long misplaced = 0;
    long entries = 0;
    long find_frames = 0;
    long worst_find = 0;
    long never_found = 0;
    double detect_ms = 0.0;
    long detect_frames = 0;
    double track_ms = 0.0;
    long track_frames = 0;

    void run(Method& method, const Clip& clip)
    {
        method.new_clip();
        std::vector<int> entered(prints().size(), -1);
        std::vector<bool> first(prints().size(), false);
        for (std::size_t f = 0; f < clip.frames.size(); ++f) {
            const Sprite picture = sprite_of(clip.frames[f]);
            const double start = cpu_ms();
            const std::vector<Seen> seen = method.look(clip.frames[f], picture);
            const double ms = cpu_ms() - start;
            (method.searched() ? detect_ms : track_ms) += ms;
            ++(method.searched() ? detect_frames : track_frames);
            for (const Seen& s : seen) {
                const auto truth = std::find_if(clip.truth[f].begin(), clip.truth[f].end(), [&](const Placed& p) { return p.target == s.target; });
                if (truth == clip.truth[f].end())
                    ++false_positives;
                else if (!placed_right(truth->corners, s.corners))
                    ++misplaced;
            }
            for (const Placed& truth : clip.truth[f]) {
                ++in_view;
                if (entered[truth.target] < 0) {
                    entered[truth.target] = static_cast<int>(f);
                    ++entries;
                }
                bool hit = false;
                for (const Seen& s : seen)
                    hit = hit || (s.target == truth.target && placed_right(truth.corners, s.corners));
                if (!hit)
                    continue;
                ++found;
                if (!first[truth.target]) {
                    first[truth.target] = true;
                    const long wait = static_cast<long>(f) - entered[truth.target];
                    find_frames += wait;
                    worst_find = std::max(worst_find, wait);
                }
            }
        }
        for (std::size_t t = 0; t < first.size(); ++t)
            if (entered[t] >= 0 && !first[t])
                ++never_found;
    }

    void report(benchmark::State& state) const
    {
        state.counters["found"] = in_view ? 100.0 * found / in_view : 0.0;
        state.counters["false_pos"] = static_cast<double>(false_positives);
        state.counters["misplaced"] = static_cast<double>(misplaced);
        state.counters["to_find"] = entries > never_found ? static_cast<double>(find_frames) / (entries - never_found) : 0.0;
        state.counters["worst"] = static_cast<double>(worst_find);
        state.counters["missed"] = static_cast<double>(never_found);
        state.counters["ms_detect"] = detect_frames ? detect_ms / detect_frames : 0.0;
        state.counters["ms_track"] = track_frames ? track_ms / track_frames : 0.0;
        state.counters["frames"] = static_cast<double>(in_view);
    }
};

// Every target three times, each time over another background and with another shake.
constexpr int variants = 3;

// The clip as `--scan` reads it from a camera's video: written to an MJPEG
// AVI as OpenCV writes one, and read back.
Clip through_mjpeg(Clip clip)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("target_tracker_bench." + std::to_string(getpid()) + ".avi");
    {
        cv::VideoWriter video(file.string(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 30.0, frame_size);
        if (!video.isOpened())
            throw std::runtime_error("cannot write an MJPEG video to " + file.string());
        for (const cv::Mat& frame : clip.frames)
            video.write(frame);
    }
    cv::VideoCapture video(file.string(), cv::CAP_FFMPEG);
    for (cv::Mat& frame : clip.frames)
        if (!video.read(frame))
            throw std::runtime_error("cannot read back the MJPEG video " + file.string());
    std::filesystem::remove(file);
    return clip;
}

template <class M>
void weigh_condition(benchmark::State& state, const Condition* condition, bool through_video)
{
    cv::setNumThreads(1);
    M method;
    Tally tally;
    for (auto _ : state)
        for (std::size_t target = 0; target < prints().size(); ++target)
            for (int variant = 0; variant < variants; ++variant) {
                state.PauseTiming();
                const Clip clip = through_video ? through_mjpeg(film(*condition, target, variant)) : film(*condition, target, variant);
                state.ResumeTiming();
                tally.run(method, clip);
            }
    tally.report(state);
}

std::vector<Clip> negatives()
{
    std::vector<Clip> clips;
    const Condition& facing = condition("size 40 %");
    const Condition& phone = condition("phone mix");
    for (Background kind : {Background::plain, Background::textured, Background::photo, Background::shapes, Background::lettered}) {
        Condition empty = facing;
        empty.backgrounds = {kind};
        for (int variant = 0; variant < 2; ++variant)
            clips.push_back(film(empty, 0, variant, 16, 0, 0));
    }
    for (Decoy decoy : {Decoy::lookalike_sign, Decoy::framed_fake})
        for (int variant = 0; variant < 8; ++variant)
            clips.push_back(film_decoy(decoy, variant % 2 ? phone : facing, variant));
    return clips;
}

template <class M>
void weigh_negatives(benchmark::State& state, bool through_video)
{
    cv::setNumThreads(1);
    M method;
    Tally tally;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Clip> clips = negatives();
        if (through_video)
            for (Clip& clip : clips)
                clip = through_mjpeg(std::move(clip));
        state.ResumeTiming();
        for (const Clip& clip : clips) {
            tally.run(method, clip);
            frames += static_cast<long>(clip.frames.size());
        }
    }
    tally.report(state);
    state.counters["frames"] = static_cast<double>(frames);
}

const bool registered = [] {
    for (const Condition& c : conditions()) {
        benchmark::RegisterBenchmark(("Tracker/" + c.name).c_str(), weigh_condition<OurTracker>, &c, false)->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("PlainOrb/" + c.name).c_str(), weigh_condition<PlainOrb>, &c, false)->Iterations(1)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Tracker/negatives", weigh_negatives<OurTracker>, false)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlainOrb/negatives", weigh_negatives<PlainOrb>, false)->Iterations(1)->Unit(benchmark::kMillisecond);
    // The small prints, and the negatives, as a video file gives them.
    for (const char* name : {"size 15 %", "size 20 %"})
        benchmark::RegisterBenchmark(("Tracker/" + std::string(name) + " through MJPEG").c_str(), weigh_condition<OurTracker>, &condition(name), true)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Tracker/negatives through MJPEG", weigh_negatives<OurTracker>, true)->Iterations(1)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
