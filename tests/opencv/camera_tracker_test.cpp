/*
 * Films a synthetic clip of a printed target, writes it to a temporary folder as a video and plays
 * it back through `FrameSource` and `CameraTracker` in a harness scene. `CameraScene` builds that
 * chain, and the tests then step frames and read the outcome from the `Check` object's active
 * flag, the target's transform and the recorded statuses. The last group needs no scene: it opens
 * bad sources directly and reads the error line. The target matcher is the one thing scenes share.
 */
#include "platform/opencv/camera_tracker.h"

#include "ar/ARCameraTracked.h"
#include "ar/CamereAutoFocus.h"
#include "opencv/synthetic_frames.h"
#include "platform/ar/image_target.h"
#include "platform/ar/picture_fit.h"
#include "platform/camera.h"
#include "platform/opencv/frame_source.h"
#include "support/scene_harness.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace pingxi {
namespace {

using namespace testing;
using enum TrackingStatus;

// The size a scene films at unless a test passes another, as the placement test does with 640 by
// 480.
const cv::Size video_size(320, 240);
// One picture a frame of the harness.
constexpr double video_rate = 32.0;

// Made on the first call and handed to each scene after that, so the prints are prepared once for
// the whole test program.
const std::shared_ptr<const TargetMatcher>& matcher()
{
    static const auto made = std::make_shared<const TargetMatcher>(printed_targets());
    return made;
}

// Keeps only the new status of each change, in order of arrival, so a test can compare the whole
// history at once.
struct Statuses : TargetEventHandler {
    std::vector<TrackingStatus> seen;
    void on_tracking_status_changed(TrackingStatus, TrackingStatus status) override { seen.push_back(status); }
};

// The AR view's set-up on a video: the camera with its tracker and
// autofocus, which tracks the device, and one target with its `Check`.
struct CameraScene {
    // Must stay the first member: members are initialised in declaration order, and the scene
    // objects below are created in this harness's world.
    SceneHarness h;
    TempDir folder;
    SceneObject& camera = h.world().create("AR Camera");
    SceneObject& target;
    SceneObject& check = h.world().create("Check");
    Statuses statuses;

    // The checks in here are EXPECT because gtest's ASSERT returns from the function, which a
    // constructor does not allow.
    CameraScene(const Clip& clip, cv::Size size = video_size) : target(h.world().create("Target"))
    {
        const auto file = folder / "clip.avi";
        EXPECT_TRUE(write_video(file, film(clip, size), video_rate));
        std::string error;
        std::shared_ptr<FrameSource> frames = FrameSource::open(file.string(), error);
        EXPECT_TRUE(frames) << error;
        camera.add_component<Camera>();
        camera.add_component<CameraTracker>(frames, matcher());
        camera.add_component<CamereAutoFocus>();
        // The name is asked of the matcher by the clip's own index, so the print filmed and the
        // target waiting for it cannot drift apart.
        target.add_component<ImageTarget>(std::string(matcher()->name(clip.target)));
        target.add_component<ARCameraTracked>().Check = &check;
        target.get_component<ImageTarget>()->subscribe(statuses);
    }
};

class EveryTarget : public ::testing::TestWithParam<std::size_t> {};

TEST_P(EveryTarget, IsFoundWithinFiveFramesOfEnteringViewAndLostWithinFiveOfLeaving)
{
    // Only the target is set; the lengths before, in and after view are the defaults of `Clip`,
    // and are read back from it below.
    const Clip clip{GetParam()};
    CameraScene s(clip);
    std::vector<bool> shown;
    for (int frame = 0; frame < clip.before + clip.in_view + clip.after; ++frame) {
        s.h.frame();
        shown.push_back(s.check.active_self());
    }
    // Counts from the first frame that shows the print. With 2 frames before it and the object
    // first active at index 4, `entered` is 4 and the delay 2.
    int entered = clip.before;
    while (entered < static_cast<int>(shown.size()) && !shown[entered])
        ++entered;
    EXPECT_LT(entered - clip.before, 5) << "frames in view before it was found";
    // Starts at the first frame without the print, so an object already off there counts as a
    // delay of 0. An earlier drop-out is caught by the loop below instead.
    int left = clip.before + clip.in_view;
    while (left < static_cast<int>(shown.size()) && shown[left])
        ++left;
    EXPECT_LT(left - (clip.before + clip.in_view), 5) << "frames out of view before it was lost";
    for (int frame = entered; frame < left; ++frame)
        EXPECT_TRUE(shown[frame]) << "blinked off at frame " << frame;
    EXPECT_EQ(s.statuses.seen, (std::vector<TrackingStatus>{no_pose, detected, tracked, extended_tracked, limited, no_pose}))
        << "one change a frame, as the interface reports them";
}

// The target's name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Targets, EveryTarget, ::testing::Range<std::size_t>(0, targets::all().size()),
    [](const ::testing::TestParamInfo<std::size_t>& info) { return std::string(targets::all()[info.param].name); });

struct Placing {
    View view;
    Vec3 up; // the target's up, as the camera sees it
};

class PlacedTarget : public ::testing::TestWithParam<Placing> {};

TEST_P(PlacedTarget, StandsWhereThePictureShowsIt)
{
    // The print is in view from the first picture on. The camera is moved but not turned, so its
    // axes stay parallel to the world's and `up` can be compared with the world direction as it
    // is.
    const Placing& placing = GetParam();
    const cv::Size size(640, 480);
    CameraScene s({.target = 1, .before = 0, .in_view = 4, .after = 0, .view = placing.view}, size);
    s.camera.transform().set_position({2.0f, 1.0f, -3.0f});
    s.h.frames(2);
    ASSERT_TRUE(s.check.active_self());
    // A print CameraTracker::target_width wide over this share of the
    // picture's width lies this far off along the camera's axis, the
    // picture shown whole across the portrait screen's width.
    const float spans = picture_field_of_view(60.0f, s.h.world().screen_size(), 640.0f / 480.0f);
    EXPECT_LT(spans, 60.0f) << "a landscape picture is narrower than the portrait screen is high";
    // The focal length in picture pixels: 240 is half the picture's height. At a width share of
    // 0.5 the print covers 320 pixels, so the distance is the focal length times the print's width
    // over 320.
    const float focal = 240.0f / std::tan(glm::radians(spans * 0.5f));
    const float distance = focal * CameraTracker::target_width / (placing.view.width_share * 640.0f);
    const Transform& placed = s.target.transform();
    EXPECT_NEAR(placed.position().x, 2.0f, 0.1f);
    EXPECT_NEAR(placed.position().y, 1.0f, 0.1f);
    EXPECT_NEAR(placed.position().z, -3.0f + distance, 0.25f);
    EXPECT_NEAR(glm::dot(placed.forward(), Vec3(0.0f, 0.0f, 1.0f)), 1.0f, 0.01f) << "facing the camera, forward into the print";
    EXPECT_NEAR(glm::dot(placed.up(), placing.up), 1.0f, 0.01f);
}

// Turned by 35 degrees, the print's up leans to the right, to about (0.57, 0.82, 0).
INSTANTIATE_TEST_SUITE_P(Views, PlacedTarget,
    ::testing::Values(Placing{View{"facing", 0.5f}, {0.0f, 1.0f, 0.0f}},
        // Turned clockwise on the screen, whose y runs down.
        Placing{View{"turned", 0.4f, 35.0f}, {std::sin(glm::radians(35.0f)), std::cos(glm::radians(35.0f)), 0.0f}}),
    [](const ::testing::TestParamInfo<Placing>& info) { return std::string(info.param.view.name); });

TEST(CameraTracker, ShowsTheVideosPicturesAtTheirOwnRate)
{
    // Two video pictures a frame: the picture seen is the one the time has come to.
    CameraScene s({.target = 0, .before = 4, .in_view = 4, .after = 0});
    // The picture has the video's size before the test has run a single frame.
    const Sprite& picture = *s.camera.get_component<CameraTracker>()->camera_picture();
    EXPECT_EQ(picture.width, video_size.width);
    EXPECT_EQ(picture.height, video_size.height);
    // At 32 pictures a second a step of 2/32 s passes two of them. The first two steps use up the
    // four empty pictures, and the third reaches the print.
    s.h.frame(2.0f / 32.0f);
    EXPECT_FALSE(s.check.active_self());
    s.h.frame(2.0f / 32.0f);
    EXPECT_FALSE(s.check.active_self()) << "four pictures of the scene alone";
    s.h.frame(2.0f / 32.0f);
    EXPECT_TRUE(s.check.active_self());
}

struct BadSource {
    const char* name;
    std::string source; // relative to a fresh folder unless absolute
    std::string says; // how the line begins, the source following
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `BadSource`; without it a failure would print the raw bytes of the parameter.
void PrintTo(const BadSource& bad, std::ostream* out) { *out << bad.name; }

class RefusedSource : public ::testing::TestWithParam<BadSource> {};

TEST_P(RefusedSource, EndsWithOneLineSayingWhy)
{
    TempDir folder;
    std::ofstream(folder / "notes.avi") << "not a video\n";
    const BadSource& bad = GetParam();
    // "clip.avi" is not written here, so it is missing, while "notes.avi" exists but holds text
    // and fails only when read as a video. The device path is absolute and is passed on unchanged.
    const std::string source = bad.source.starts_with("/") ? bad.source : (folder / bad.source).string();
    std::string error;
    EXPECT_EQ(FrameSource::open(source, error), nullptr);
    EXPECT_TRUE(error.starts_with(bad.says + source)) << error;
}

INSTANTIATE_TEST_SUITE_P(Sources, RefusedSource,
    ::testing::Values(BadSource{"missing_file", "clip.avi", "no such video file "},
        BadSource{"not_a_video", "notes.avi", "cannot read the video file "},
        BadSource{"missing_camera", "/dev/video-none", "no camera at "}),
    [](const ::testing::TestParamInfo<BadSource>& info) { return std::string(info.param.name); });

} // namespace
} // namespace pingxi
