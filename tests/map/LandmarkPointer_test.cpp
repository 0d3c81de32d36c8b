/*
 * Checks the label that points the player to the story's next landmark while that landmark is off
 * the screen. Progress in the prefs decides which entry of MainArea is next, the map camera
 * decides whether it is in view and in which direction it lies, and the player's position gives
 * the distance in the text. The tests change one of these at a time, run a frame, and read the
 * label's text, place and active state.
 */
#include "map/LandmarkPointer.h"

#include "map/Landmark.h"
#include "map/Wayfinder.h"
#include "platform/camera.h"
#include "platform/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <string>

namespace pingxi {
namespace {

using testing::SceneHarness;

// The map camera straight above the player at the origin, two landmarks of
// the story in order, and the pointer's label on a canvas that scales by
// the width: a 540-pixel screen is 1080 canvas units wide.
struct LandmarkPointerTest : ::testing::Test {
    LandmarkPointerTest()
    {
        camera_object.transform().set_position({0.0f, 80.0f, 0.0f});
        // Looking straight down, the camera shows world x to the right and world z upwards, which
        // the arrows expected below depend on.
        camera_object.transform().set_euler_angles({90.0f, 0.0f, 0.0f});
        canvas.add_component<Canvas>();
        canvas.add_component<UiRect>();
        auto& scaler = canvas.add_component<CanvasScaler>();
        holder.add_component<UiRect>();
        label.add_component<UiRect>();
        pointer.MapCamera = &camera;
        way.PlayerTarget = &player.transform();
        way.MainArea = {{&add_landmark("MissionTutorial1", {10.0f, 0.0f, 5.0f}), "平溪車站"},
            {&add_landmark("MissionTutorial2", {300.0f, 0.0f, 0.0f}), "平溪老街"}};
        pointer.Way = &way;
        pointer.Pointer = &label;
        pointer.Label = &text;
        pointer.scaler = &scaler;
        // Margins are in canvas units, not pixels: the label's centre may go 540 - 150 = 390 to
        // either side, 960 - 100 = 860 up and 960 - 400 = 560 down.
        pointer.side_margin = 150.0f;
        pointer.top_margin = 100.0f;
        pointer.bottom_margin = 400.0f;
    }

    Landmark& add_landmark(const std::string& mission, Vec3 at)
    {
        SceneObject& marker = h.world().create("Landmark " + mission);
        marker.transform().set_position(at);
        auto& landmark = marker.add_component<Landmark>();
        landmark.MissionName = mission;
        landmark.set_enabled(false); // only its fields are read here
        return landmark;
    }
    // Measured from the middle of the canvas, so y is negative in the lower half.
    Vec3 at() const { return label.get_component<UiRect>()->anchored_position(); }

    // The harness comes first because the members below create their objects in its world, each
    // parent before its child.
    SceneHarness h;
    SceneObject& camera_object = h.world().create("Map Camera");
    Camera& camera = camera_object.add_component<Camera>();
    SceneObject& player = h.world().create("PlayerTarget");
    SceneObject& canvas = h.world().create("MapLabels");
    SceneObject& holder = h.world().create("Way", &canvas);
    SceneObject& label = h.world().create("Pointer", &holder);
    Text& text = label.add_component<Text>();
    Wayfinder& way = holder.add_component<Wayfinder>();
    // Sits on the label's parent, so hiding the label leaves the pointer's own object active to
    // show it again.
    LandmarkPointer& pointer = holder.add_component<LandmarkPointer>();
};

TEST_F(LandmarkPointerTest, PointsOnlyWhileTheNextOpenLandmarkIsOffTheScreen)
{
    h.frame();
    EXPECT_FALSE(label.active_self()) << "the first landmark is in view";

    // The value 2 marks the first mission as done, which makes the landmark 300 units to the right
    // the next one.
    h.prefs().set_int("MissionTutorial1", 2);
    h.frame();
    ASSERT_TRUE(label.active_self());
    EXPECT_EQ(text.shown(), "→ 平溪老街\n300 公尺");
    EXPECT_FLOAT_EQ(at().x, 540.0f - 150.0f) << "at the right edge, inside its margin";
    EXPECT_NEAR(at().y, 0.0f, 1.0f);

    // Only the player moves, not the camera, so the arrow stays while the distance becomes the
    // root of 300² + 60², about 305.9, shown rounded as 306.
    player.transform().set_position({0.0f, 0.0f, 60.0f});
    h.frame();
    EXPECT_EQ(text.shown(), "→ 平溪老街\n306 公尺") << "metres along the ground from the player";

    way.MainArea[1].landmark->object().set_active(false);
    h.frame();
    EXPECT_FALSE(label.active_self()) << "a landmark the story has not shown is not pointed at";
    // Shown again, so that the closed shop alone must hide the label.
    way.MainArea[1].landmark->object().set_active(true);
    way.MainArea[1].landmark->Open = false;
    h.frame();
    EXPECT_FALSE(label.active_self()) << "nor a closed shop";
}

TEST_F(LandmarkPointerTest, TheArrowAndThePlaceFollowTheWayOnTheScreen)
{
    struct Case {
        Vec3 landmark;
        std::string arrow;
        bool on_top_edge;
    };
    // The diagonal case goes left and up equally, so it meets the side limit at 390 long before
    // the top limit at 860.
    const Case cases[] = {
        {{0.0f, 0.0f, 500.0f}, "↑", true},
        {{0.0f, 0.0f, -500.0f}, "↓", false},
        {{-400.0f, 0.0f, 400.0f}, "↖", false}, // a tall screen: the side comes first
        {{-400.0f, 0.0f, 0.0f}, "←", false},
    };
    h.prefs().set_int("MissionTutorial1", 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrow);
        way.MainArea[1].landmark->object().transform().set_position(c.landmark);
        h.frame();
        ASSERT_TRUE(label.active_self());
        // Only the start is compared, since the place name and a distance that differs by case
        // follow the arrow.
        EXPECT_TRUE(text.shown().starts_with(c.arrow)) << text.shown();
        const Vec3 place = at();
        EXPECT_LE(std::fabs(place.x), 540.0f - 150.0f + 0.01f);
        EXPECT_LE(place.y, 960.0f - 100.0f + 0.01f);
        EXPECT_GE(place.y, -(960.0f - 400.0f) - 0.01f) << "clear of the bar at the bottom";
        if (c.on_top_edge) {
            EXPECT_FLOAT_EQ(place.y, 960.0f - 100.0f);
        }
    }
}

} // namespace
} // namespace pingxi
