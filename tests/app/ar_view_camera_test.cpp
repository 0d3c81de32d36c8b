// The investigation view on a camera's tracker (--camera): the camera's
// picture is its background, and the player aims the camera, not buttons.
#include "app/art/ArtBook.h"
#include "app/art/backdrops.h"
#include "app/scene_fixture.h"
#include "app/scenes/map_scene_parts.h"
#include "platform/ar/desktop_tracker.h"
#include "platform/ar/image_target.h"
#include "platform/ar/simulated_tracker.h"
#include "platform/camera.h"
#include "platform/render/rgba_image.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "state/ProgressKeys.h"
#include "story/MissionGate.h"

#include <set>

namespace pingxi::testing {
namespace {

// A tracker with a camera whose picture is 16:9.
struct PictureTracker : DesktopTracker {
    // At 32 by 18 this is the 16:9 shape the size test below measures. The picture is a member, so
    // its address stays put while the component lives, and tests can compare the feed's sprite
    // with it by pointer.
    Sprite picture{"camera", 32, 18, std::vector<std::uint32_t>(32 * 18, pack_rgba(0x33, 0x66, 0x99, 0xff))};
    const Sprite* camera_picture() const override { return &picture; }
};

class InvestigationView : public SceneFixture {
protected:
    ArView build(bool on_camera)
    {
        // The factory goes into a copy, so the fixture's own context never carries it and
        // build(false) still gets the default tracker.
        SceneContext with = context;
        if (on_camera)
            with.add_camera_tracker = [](SceneObject& camera) -> ArTracker& { return camera.add_component<PictureTracker>(); };
        return build_ar_view(h.world(), with);
    }

    // Looks the feed up afresh on each call and dereferences without a check, so the view must
    // have been built first.
    const SpriteRenderer& feed() const { return *find_anywhere("Camera Feed")->get_component<SpriteRenderer>(); }
};

TEST_F(InvestigationView, OnACameraShowsItsPictureAndOffersNoAimButtons)
{
    build(true);
    // The component is looked up by its base type. The cast then proves that the tracker in use is
    // the one the factory added and not a default.
    const auto* tracker = dynamic_cast<PictureTracker*>(find_anywhere("AR Camera")->get_component<ArTracker>());
    ASSERT_TRUE(tracker);
    EXPECT_TRUE(all<SimulatedTracker>().empty());
    for (const char* target : {"station_sign", "lantern_shop", "rail_crossing", "old_street_bench"})
        EXPECT_EQ(find_anywhere(std::string("Aim ") + target), nullptr) << target;
    EXPECT_NE(find_anywhere("Check station_sign"), nullptr) << "what the search counts stays";
}

struct Screen {
    const char* name;
    Vec2 size;
    // Names the side that limits the picture. A 540 by 960 screen has a ratio of 0.56, below the
    // picture's 1.78, so width runs out first; at 1600 by 600 the ratio is 2.67 and height does.
    bool fills_width; // or the height
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// the struct's bytes.
void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

class CameraPictureOn : public InvestigationView, public ::testing::WithParamInterface<Screen> {};

TEST_P(CameraPictureOn, IsShownWholeAsLargeAsTheScreenAllows)
{
    // What the tracker sees is what the player sees: no side of the picture,
    // and no content on a print there, is off screen.
    const Screen& screen = GetParam();
    const ArView view = build(true);
    // The screen gets its size before the view is switched on and the frame runs, so the picture
    // is fitted to this screen and not to the harness's default.
    h.world().set_screen_size(screen.size);
    view.root->set_active(true);
    h.frame();
    const auto* tracker = dynamic_cast<PictureTracker*>(find_anywhere("AR Camera")->get_component<ArTracker>());
    ASSERT_TRUE(tracker);
    EXPECT_EQ(feed().sprite, &tracker->picture);
    const SceneObject& feed_object = *find_anywhere("Camera Feed");
    const Vec3 size = feed_object.transform().local_scale;
    EXPECT_NEAR(size.x / size.y, 16.0f / 9.0f, 1e-4f) << "the picture keeps its shape";
    // A lens sees a height of 2 z tan(fov / 2) at distance z. With 60 degrees at z 10 that is
    // 11.55, and 6.50 wide on the portrait screen, so a 16:9 picture would be 6.50 by 3.65. The
    // picture's z is taken as its distance, which needs the lens at z 0.
    const Camera& lens = *find_anywhere("AR Camera")->get_component<Camera>();
    // The view's height and width where the picture stands.
    const float high = 2.0f * feed_object.transform().position().z * std::tan(glm::radians(lens.field_of_view) * 0.5f);
    const float wide = high * screen.size.x / screen.size.y;
    // These two bounds keep the picture on screen, with a hundredth of a percent for float
    // rounding. The last check makes the limiting side fill the screen, so a picture that is
    // merely small enough fails.
    EXPECT_LE(size.x, wide * 1.0001f);
    EXPECT_LE(size.y, high * 1.0001f);
    EXPECT_NEAR(screen.fills_width ? size.x / wide : size.y / high, 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraPictureOn,
    ::testing::Values(Screen{"portrait", {540.0f, 960.0f}, true}, Screen{"wider_than_the_picture", {1600.0f, 600.0f}, false}),
    [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

TEST_F(InvestigationView, WithoutACameraAPhotographStandsInAndButtonsAim)
{
    build(false);
    EXPECT_EQ(all<SimulatedTracker>().size(), 1u);
    EXPECT_EQ(feed().sprite, ShippedContent::get().art->find(backdrops::jingtong_street));
    EXPECT_NE(find_anywhere("Aim station_sign"), nullptr);
}

// The page's kind of tracker: the aim buttons, with a camera beside them
// that gives a picture once the player allows it, and may stop.
struct CameraBesideButtons : SimulatedTracker {
    Sprite picture{"camera", 32, 24, std::vector<std::uint32_t>(32 * 24, pack_rgba(0x33, 0x66, 0x99, 0xff))};
    // While this is false camera_picture returns null, which stands for a camera that gives
    // nothing yet or has stopped.
    bool giving = false;
    // std::less<> makes the lookup transparent, so contains can take a name of another string type
    // without building a std::string.
    std::set<std::string, std::less<>> sees;
    const Sprite* camera_picture() const override { return giving ? &picture : nullptr; }

protected:
    bool seen(const ImageTarget& target) const override { return sees.contains(target.name()); }
};

TEST_F(InvestigationView, ACameraBesideTheButtonsTakesTheirPlaceWhileItGivesPictures)
{
    SceneContext with = context;
    with.add_camera_tracker = [](SceneObject& camera) -> ArTracker& { return camera.add_component<CameraBesideButtons>(); };
    const ArView view = build_ar_view(h.world(), with);
    view.root->set_active(true);
    h.frame();
    auto* tracker = dynamic_cast<CameraBesideButtons*>(find_anywhere("AR Camera")->get_component<ArTracker>());
    ASSERT_TRUE(tracker);
    EXPECT_EQ(view.tracker, tracker) << "its buttons aim it";
    const Sprite* street = ShippedContent::get().art->find(backdrops::jingtong_street);
    SceneObject& aim = *find_anywhere("Aim station_sign");
    const SpriteRenderer& photograph = *find_anywhere("Backdrop")->get_component<SpriteRenderer>();
    // Taken after a frame and before the camera gives anything. The street's picture is upright,
    // 1440 by 1920, and the camera's is 4:3, so a scale left over from the camera would show in
    // the last step.
    const Vec3 street_scale = find_anywhere("Camera Feed")->transform().local_scale;

    struct Step {
        bool giving;
        bool buttons_and_photograph;
    };
    // The steps run on one tracker and in this order: the third repeats the first's expectations
    // to show that everything comes back once the camera stops.
    for (const Step step : {Step{false, true}, Step{true, false}, Step{false, true}}) {
        tracker->giving = step.giving;
        h.frame();
        EXPECT_EQ(aim.active_self(), step.buttons_and_photograph) << "giving " << step.giving;
        EXPECT_EQ(photograph.enabled(), step.buttons_and_photograph) << "giving " << step.giving;
        EXPECT_EQ(feed().sprite, step.giving ? &tracker->picture : street) << "giving " << step.giving;
        if (!step.giving)
            EXPECT_EQ(find_anywhere("Camera Feed")->transform().local_scale, street_scale) << "the street's picture as it was";
    }
}

TEST_F(InvestigationView, ATargetIsInViewWhenTheCameraSeesItOrAButtonAimsAtIt)
{
    SceneContext with = context;
    with.add_camera_tracker = [](SceneObject& camera) -> ArTracker& { return camera.add_component<CameraBesideButtons>(); };
    const ArView view = build_ar_view(h.world(), with);
    view.root->set_active(true);
    h.prefs().set_int(ProgressKeys::MissionTutorial1, MissionGate::in_progress);
    h.frames(2);
    auto& tracker = *dynamic_cast<CameraBesideButtons*>(find_anywhere("AR Camera")->get_component<ArTracker>());
    const ImageTarget& sign = *find_anywhere("Target station_sign")->get_component<ImageTarget>();
    // The starting point: the sees set is empty and no button has been used, so a pose found later
    // comes from the one thing changed in between.
    EXPECT_EQ(sign.status(), TrackingStatus::no_pose);
    tracker.sees.insert("station_sign");
    h.frames(2);
    EXPECT_NE(sign.status(), TrackingStatus::no_pose) << "seen by the camera";
    tracker.sees.clear();
    h.frames(4);
    EXPECT_EQ(sign.status(), TrackingStatus::no_pose);
    // The sees set is empty again here, so this pose can come only from the aim and not from the
    // camera.
    tracker.put_in_view("station_sign");
    h.frames(2);
    EXPECT_NE(sign.status(), TrackingStatus::no_pose) << "aimed at with its button";
}

} // namespace
} // namespace pingxi::testing
