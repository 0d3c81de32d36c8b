/*
 * Checks that markers turn to the map camera on each frame, lie flat in the top-down view and keep
 * their pose when there is no camera. The fixture sets three markers at different places with the
 * same tilted pose; the tests move the camera or the markers, run frames and compare forward and
 * up vectors.
 */
#include "map/MarkerBillboard.h"

#include "map_camera.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <vector>

namespace pingxi {
namespace {

using testing::MapCamera;
using testing::SceneHarness;

// Works per component, so it also serves for up vectors and Euler angles.
void expect_forward_near(Vec3 actual, Vec3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

struct MarkerBillboardTest : ::testing::Test {
    MarkerBillboardTest()
    {
        const Vec3 places[] = {{0.0f, 0.0f, 0.0f}, {25.0f, 2.0f, 40.0f}, {-30.0f, 0.0f, 5.0f}};
        for (Vec3 at : places) {
            SceneObject& marker = h.world().create("Marker");
            marker.transform().set_position(at);
            // KeepTheirPoseWithoutAMapCamera expects these same angles back, so change both
            // together.
            marker.transform().set_euler_angles({10.0f, 200.0f, 30.0f});
            marker.add_component<MarkerBillboard>();
            markers.push_back(&marker);
        }
    }

    SceneHarness h;
    MapCamera map{h.world()};
    std::vector<SceneObject*> markers;

    void expect_facing(Vec3 camera_at)
    {
        for (SceneObject* marker : markers) {
            Vec3 to_camera = glm::normalize(camera_at - marker->transform().position());
            expect_forward_near(marker->transform().forward(), to_camera);
            // The forward vector leaves the roll open; this rules out a marker standing on its
            // head.
            EXPECT_GT(marker->transform().up().y, 0.0f);
        }
    }

    void expect_flat()
    {
        for (SceneObject* marker : markers) {
            expect_forward_near(marker->transform().forward(), {0.0f, 1.0f, 0.0f});
            expect_forward_near(marker->transform().up(), {0.0f, 0.0f, 1.0f});
        }
    }
};

TEST_F(MarkerBillboardTest, FaceTheCameraInTheObliqueView)
{
    h.frame();
    expect_facing(map.position());
}

// A still camera turns nothing more, but a marker moved, or turned by
// something else, faces the camera again at the next frame.
TEST_F(MarkerBillboardTest, FaceTheCameraAgainOnceMovedOrTurnedUnderAStillCamera)
{
    h.frames(2);
    markers[1]->transform().set_position({-60.0f, 4.0f, 90.0f});
    markers[2]->transform().set_euler_angles({0.0f, 90.0f, 45.0f});
    h.frame();
    expect_facing(map.position());
}

TEST_F(MarkerBillboardTest, LieFlatFacingUpInTheTopDownView)
{
    h.frame();
    map.repos->ChangeState();
    h.frame();
    expect_flat();
    // Flat is expected one frame after the switch and must still hold a second later.
    h.run_for(1.0f);
    expect_flat();
}

TEST_F(MarkerBillboardTest, FollowTheCameraWhileItTweensBackToTheObliqueView)
{
    // Sets up the finished top-down view by hand, 50 units above the player and looking straight
    // down, so that ChangeState() starts the way back.
    map.object.transform().set_position(map.player.transform().position() + Vec3{0.0f, 50.0f, 0.0f});
    map.object.transform().set_euler_angles({90.0f, 0.0f, 0.0f});
    map.repos->camState = 0;
    h.frame();
    expect_flat();
    map.repos->ChangeState();
    for (int i = 0; i < 34; ++i) {
        // The camera moves after the updates: the markers face it as it
        // stood when they were updated.
        Vec3 camera_at = map.position();
        h.frame();
        expect_facing(camera_at);
    }
}

TEST_F(MarkerBillboardTest, KeepTheirPoseWithoutAMapCamera)
{
    // The camera is gone for the very first frame and back for the second, and the markers still
    // do not turn: they do not pick it up later.
    map.object.set_active(false);
    h.frame();
    map.object.set_active(true);
    h.frame();
    expect_forward_near(markers[1]->transform().euler_angles(), {10.0f, 200.0f, 30.0f});
    EXPECT_TRUE(h.log().contains("Map Camera"));
}

} // namespace
} // namespace pingxi
