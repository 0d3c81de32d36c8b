#include "platform/opencv/target_tracker.h"

#include "opencv/footage.h"
#include "opencv/synthetic_frames.h"
#include "platform/opencv/descriptor_index.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace pingxi {
namespace {

using namespace footage;

const std::shared_ptr<const TargetMatcher>& matcher()
{
    static const auto made = std::make_shared<const TargetMatcher>(testing::printed_targets());
    return made;
}

std::array<cv::Point2f, 4> corners_of(const Sighting& sighting)
{
    std::array<cv::Point2f, 4> corners;
    for (std::size_t i = 0; i < 4; ++i)
        corners[i] = {sighting.corners[i].x, sighting.corners[i].y};
    return corners;
}

struct Rates {
    int in_view = 0;
    int found = 0;
    int wrong = 0;  // sightings of a target not in view, or far from where it lies
    int slowest = 0; // frames from entering to the first finding, at worst
};

Rates track(const Clip& clip)
{
    TargetTracker tracker(matcher());
    Rates rates;
    std::vector<int> entered(matcher()->size(), -1);
    std::vector<bool> seen_once(matcher()->size(), false);
    for (std::size_t f = 0; f < clip.frames.size(); ++f) {
        const std::vector<Sighting> sightings = tracker.look(testing::sprite_of(clip.frames[f]));
        auto right = [&](const Sighting& s) {
            for (const Placed& truth : clip.truth[f])
                if (truth.target == s.target && placed_right(truth.corners, corners_of(s)))
                    return true;
            return false;
        };
        for (const Sighting& s : sightings)
            rates.wrong += right(s) ? 0 : 1;
        for (const Placed& truth : clip.truth[f]) {
            ++rates.in_view;
            if (entered[truth.target] < 0)
                entered[truth.target] = static_cast<int>(f);
            const bool hit = std::any_of(sightings.begin(), sightings.end(), [&](const Sighting& s) { return s.target == truth.target && right(s); });
            rates.found += hit ? 1 : 0;
            if (hit && !seen_once[truth.target]) {
                seen_once[truth.target] = true;
                rates.slowest = std::max(rates.slowest, static_cast<int>(f) - entered[truth.target]);
            }
        }
    }
    for (std::size_t t = 0; t < entered.size(); ++t)
        if (entered[t] >= 0 && !seen_once[t])
            rates.slowest = std::numeric_limits<int>::max();
    return rates;
}

struct Footage {
    const char* condition;
    double least_found; // share of the in-view frames, with a margin below what the benchmark measures
    int slowest_find;   // frames from entering
};

void PrintTo(const Footage& footage, std::ostream* out) { *out << footage.condition; }

class TrackedFootage : public ::testing::TestWithParam<Footage> {};

TEST_P(TrackedFootage, FindsEachTargetSoonAndWhereItLiesAndNothingElse)
{
    const Footage& footage = GetParam();
    Rates all;
    for (std::size_t target = 0; target < matcher()->size(); ++target) {
        const Rates rates = track(film(condition(footage.condition), target, static_cast<int>(target), 2, 10, 3));
        all.in_view += rates.in_view;
        all.found += rates.found;
        all.wrong += rates.wrong;
        all.slowest = std::max(all.slowest, rates.slowest);
    }
    EXPECT_GE(static_cast<double>(all.found) / all.in_view, footage.least_found);
    EXPECT_EQ(all.wrong, 0) << "sightings of what is not there";
    EXPECT_LE(all.slowest, footage.slowest_find) << "frames before a target that entered was found";
}

INSTANTIATE_TEST_SUITE_P(Conditions, TrackedFootage,
    ::testing::Values(Footage{"size 40 %", 0.95, 0}, Footage{"half covered", 0.95, 1}, Footage{"two targets", 0.95, 1},
        Footage{"size 20 %", 0.9, 2}, Footage{"dim ×0.12", 0.9, 2}, Footage{"lettered background", 0.9, 2}, Footage{"phone mix", 0.9, 2},
        Footage{"size 15 %", 0.8, 4}, Footage{"tilt 60°", 0.8, 5}),
    [](const ::testing::TestParamInfo<Footage>& info) {
        std::string name;
        for (const char c : std::string(info.param.condition))
            if (std::isalnum(static_cast<unsigned char>(c)))
                name += c;
        return name;
    });

// The clip as a video file gives it back: written as MJPEG, read again.
Clip through_video(Clip clip)
{
    testing::TempDir folder;
    const std::filesystem::path file = folder / "clip.avi";
    EXPECT_TRUE(testing::write_video(file, clip.frames, 30.0));
    cv::VideoCapture video(file.string(), cv::CAP_FFMPEG);
    for (cv::Mat& frame : clip.frames)
        EXPECT_TRUE(video.read(frame));
    return clip;
}

TEST(TargetTracker, FindsASmallPrintWithinTwoFramesOfEntering)
{
    // Prints at 15 %, on textured and shape-strewn backgrounds, that were
    // once found only some frames after entering: two facing the camera
    // upright, whose matches' turns lay either side of 0 and few of whose
    // corners lie inside so small a print's frame (3 and 8 frames); and one
    // read back from an MJPEG video, its corners softened by the
    // compression, which matched none of the target's sizes at the camera
    // picture's next size (7 frames).
    struct Entering {
        std::size_t target;
        int variant;
        bool from_video;
    };
    for (const Entering& clip : {Entering{1, 0, false}, Entering{4, 0, false}, Entering{3, 2, true}}) {
        const Clip filmed = film(condition("size 15 %"), clip.target, clip.variant);
        const Rates rates = track(clip.from_video ? through_video(filmed) : filmed);
        EXPECT_LE(rates.slowest, 2) << "target " << clip.target << ", variant " << clip.variant << (clip.from_video ? ", from a video" : "");
        EXPECT_EQ(rates.wrong, 0);
    }
}

TEST(TargetTracker, FindsNothingInDecoysOrBackgrounds)
{
    // Signs that look like ours, prints in our frame with another inside,
    // and the backgrounds alone: not one sighting.
    int sightings = 0;
    for (int variant = 0; variant < 4; ++variant) {
        for (const Decoy decoy : {Decoy::lookalike_sign, Decoy::framed_fake})
            sightings += track(film_decoy(decoy, condition(variant % 2 ? "phone mix" : "size 60 %"), variant, 8)).wrong;
        sightings += track(film(condition("lettered background"), 0, variant, 8, 0, 0)).wrong;
    }
    EXPECT_EQ(sightings, 0);
}

TEST(TargetTracker, FollowsAFoundTargetWithoutSearchingAndSearchesAgainOnceItIsGone)
{
    const Clip clip = film(condition("size 40 %"), 2, 0, 1, 8, 2);
    TargetTracker tracker(matcher());
    std::vector<bool> searched;
    std::vector<std::size_t> seen;
    for (const cv::Mat& frame : clip.frames) {
        seen.push_back(tracker.look(testing::sprite_of(frame)).size());
        searched.push_back(tracker.searched());
    }
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}));
    // Found by a search; followed; the other targets looked for every few frames.
    EXPECT_EQ(searched, (std::vector<bool>{true, true, false, false, false, true, false, false, false, true, true}));
}

TEST(TargetTracker, ForgetsWhatItFollowedWhenTheVideoStartsAgain)
{
    const Clip clip = film(condition("size 40 %"), 1, 0, 0, 3, 0);
    TargetTracker tracker(matcher());
    tracker.look(testing::sprite_of(clip.frames[0]));
    tracker.forget();
    tracker.look(testing::sprite_of(clip.frames[1]));
    EXPECT_TRUE(tracker.searched()) << "nothing followed after forgetting";
}

TEST(DescriptorIndex, OffersTheRowsThatShareAWholeRunOfBits)
{
    cv::Mat rows(3, DescriptorIndex::bytes, CV_8UC1);
    cv::RNG random(5);
    random.fill(rows, cv::RNG::UNIFORM, 0, 256);
    const DescriptorIndex index(rows);
    auto flipped = [&](std::initializer_list<int> bits) {
        std::vector<std::uint8_t> query(rows.ptr<std::uint8_t>(1), rows.ptr<std::uint8_t>(1) + DescriptorIndex::bytes);
        for (int bit : bits)
            query[static_cast<std::size_t>(bit / 8)] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        return query;
    };
    auto offered = [&](const std::vector<std::uint8_t>& query) {
        std::vector<std::uint32_t> candidates;
        index.candidates(query.data(), candidates);
        return std::count(candidates.begin(), candidates.end(), 1u);
    };
    // Bits past the last whole run are in no run.
    EXPECT_EQ(offered(flipped({})), DescriptorIndex::runs);
    EXPECT_EQ(offered(flipped({0, 1, 2, 255})), DescriptorIndex::runs - 1);
    std::initializer_list<int> one_in_each_run_but_the_last{0, 14, 28, 42, 56, 70, 84, 98, 112, 126, 140, 154, 168, 182, 196, 210, 224};
    EXPECT_EQ(offered(flipped(one_in_each_run_but_the_last)), 1);
    std::initializer_list<int> one_in_each_run{0, 14, 28, 42, 56, 70, 84, 98, 112, 126, 140, 154, 168, 182, 196, 210, 224, 238};
    EXPECT_EQ(offered(flipped(one_in_each_run)), 0);
    std::vector<int> bits;
    index.distances(flipped(one_in_each_run).data(), {1, 0, 1}, bits);
    EXPECT_EQ(bits[0], 18);
    EXPECT_EQ(bits[2], 18);
    EXPECT_GT(bits[1], 64) << "a row of random bits is far from another";
}

TEST(DescriptorIndex, LooksNotInARunThatTooManyShare)
{
    // Rows alike but for their last run: a query like them finds none
    // through the runs they all share, only through its own last run.
    cv::Mat rows(static_cast<int>(DescriptorIndex::crowded) + 2, DescriptorIndex::bytes, CV_8UC1, cv::Scalar(0));
    for (int r = 0; r < rows.rows; ++r)
        rows.at<std::uint8_t>(r, 30) = static_cast<std::uint8_t>(r); // bits 240 to 247: in the last run
    const DescriptorIndex index(rows);
    std::vector<std::uint32_t> candidates;
    index.candidates(rows.ptr<std::uint8_t>(5), candidates);
    EXPECT_EQ(candidates, std::vector<std::uint32_t>{5});
}

} // namespace
} // namespace pingxi
