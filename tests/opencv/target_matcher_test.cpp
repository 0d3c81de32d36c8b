/*
 * Checks TargetMatcher on drawn camera pictures: that it finds the right print where it lies,
 * finds nothing in bare scenes, and finds two prints at once in a compressed video. Since the test
 * lays each print itself, print_corners gives the true corners to compare with the sightings. A
 * sighting names its target by index, in the order of printed_targets().
 */
#include "platform/opencv/target_matcher.h"

#include "opencv/synthetic_frames.h"
#include "platform/opencv/frame_source.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace pingxi {
namespace {

using namespace testing;

const cv::Size camera_size(640, 480);

// One matcher serves the whole run, as the targets take long to prepare.
const TargetMatcher& matcher()
{
    static const TargetMatcher made(printed_targets());
    return made;
}

class TargetInView : public ::testing::TestWithParam<View> {};

TEST_P(TargetInView, EachTargetIsFoundAloneWhereItLies)
{
    const View& view = GetParam();
    for (std::size_t t = 0; t < target_sprites().size(); ++t) {
        const Sprite& print = target_sprites()[t];
        const cv::Mat picture = camera_picture(scene_picture(t % scene_count, camera_size), print, view);
        const std::vector<Sighting> sightings = matcher().look(sprite_of(picture));
        // ASSERT, since the lines below index the first sighting. A second, false sighting fails
        // as well as none.
        ASSERT_EQ(sightings.size(), 1u) << print.name;
        EXPECT_EQ(sightings[0].target, t) << print.name;
        const auto corners = print_corners(view, camera_size, static_cast<float>(print.width) / static_cast<float>(print.height));
        // Corners follow the print, not the screen: upside down at 0.45, the print's top-left
        // corner lies at x = 320 + 144 = 464, to the lower right. Eight pixels of error are
        // allowed on each axis.
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(sightings[0].corners[i].x, corners[i].x, 8.0f) << print.name << " corner " << i;
            EXPECT_NEAR(sightings[0].corners[i].y, corners[i].y, 8.0f) << print.name << " corner " << i;
        }
    }
}

// The tilt of 0.35 shrinks the right edge to 0.65 of its height. For the partly covered view the
// expected corners are still those of the whole print, including the ones under the hand.
INSTANTIATE_TEST_SUITE_P(Views, TargetInView,
    ::testing::Values(View{"facing", 0.5f}, View{"small", 0.28f}, View{"near", 0.85f}, View{"turned", 0.45f, 35.0f},
        View{"upside_down", 0.45f, 180.0f}, View{"tilted", 0.5f, -10.0f, 0.35f}, View{"blurred", 0.5f, 0.0f, 0.0f, 1.8},
        View{"partly_covered", 0.5f, 0.0f, 0.0f, 0.0, 0.35f}),
    [](const ::testing::TestParamInfo<View>& info) { return std::string(info.param.name); });

TEST(TargetMatcher, FindsNothingInPicturesWithoutATarget)
{
    // The scenes are the same backgrounds the prints are laid on elsewhere, so a match here would
    // be with clutter alone.
    for (std::size_t which = 0; which < scene_count; ++which) {
        cv::Mat scene = scene_picture(which, camera_size);
        EXPECT_TRUE(matcher().look(sprite_of(scene)).empty()) << "scene " << which;
        cv::Mat blurred;
        cv::GaussianBlur(scene, blurred, cv::Size(0, 0), 1.5);
        EXPECT_TRUE(matcher().look(sprite_of(blurred)).empty()) << "scene " << which << ", blurred";
    }
}

TEST(TargetMatcher, FindsTwoTargetsInEveryPictureOfAVideo)
{
    // The first search asks for two clues at once: neither may crowd the
    // other out, in any picture of a compressed video as the prints sway.
    TempDir folder;
    std::vector<cv::Mat> pictures;
    for (int i = 0; i < 6; ++i) {
        // Runs from 0.05 to 0.15 over the six pictures, turning the upper print from -7.5 to -6.5
        // degrees.
        const float t = 0.05f + 0.02f * static_cast<float>(i);
        View above{"above", 0.39f + 0.01f * t, -8.0f + 10.0f * t, 0.2f - 0.15f * t};
        above.centre = {0.503f + 0.0125f * t, 0.267f};
        View below{"below", 0.375f, 6.0f - 8.0f * t, 0.12f * t, 0.6};
        below.centre = {0.494f, 0.729f - 0.0125f * t};
        // The inner call lays target 0 and the outer one lays target 1 on the result. The blur of
        // `below` is applied to the finished picture, so it softens both prints.
        pictures.push_back(camera_picture(camera_picture(scene_picture(1, camera_size), target_sprites()[0], above), target_sprites()[1], below));
    }
    ASSERT_TRUE(write_video(folder / "two.avi", pictures, 32.0));
    std::string error;
    auto frames = FrameSource::open((folder / "two.avi").string(), error);
    ASSERT_TRUE(frames) << error;
    Sprite picture;
    for (int i = 0; frames->read(picture); ++i) {
        const std::vector<Sighting> sightings = matcher().look(picture);
        ASSERT_EQ(sightings.size(), 2u) << "picture " << i;
        // Sightings are expected in the order of the targets' indices.
        EXPECT_EQ(sightings[0].target, 0u);
        EXPECT_EQ(sightings[1].target, 1u);
    }
}

TEST(TargetMatcher, EveryPrintedTargetGivesManyFeatures)
{
    for (std::size_t t = 0; t < matcher().size(); ++t)
        EXPECT_GE(matcher().features(t), 500u) << matcher().name(t) << " has too little texture to be found reliably";
}

TEST(TargetMatcher, KnowsTargetsByName)
{
    EXPECT_EQ(matcher().name(matcher().find("rail_crossing")), "rail_crossing");
    // An unknown name gives size(), one past the last index, and the match is exact: neither case
    // nor the space is forgiven.
    EXPECT_EQ(matcher().find("Rail Crossing"), matcher().size());
}

} // namespace
} // namespace pingxi
