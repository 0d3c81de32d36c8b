/*
 * Checks the controller that toggles the map camera between a top-down view over the player and an
 * oblique one. A call to ChangeState starts a move and a turn that run over the following frames,
 * and it keeps the pan handler off for a second. Between changes the camera follows the player
 * unless a finger holds the view. Frames last 1/32 s, so numbers of frames stand for times.
 */
#include "map/CameraRepos.h"

#include "map_camera.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pingxi {
namespace {

using testing::MapCamera;
using testing::SceneHarness;

void expect_near(Vec3 actual, Vec3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

struct CameraReposTest : ::testing::Test {
    CameraReposTest() { h.frame(); }

    SceneHarness h;
    MapCamera map{h.world()};
    const float height = map.position().y;

    Vec3 forward() const { return map.object.transform().forward(); }
    float pitch() const { return map.object.transform().local_euler_angles().x; }
};

TEST_F(CameraReposTest, TogglesViewsAroundThePlayerAtEachCall)
{
    struct Step {
        Vec3 player;
        int state_after;
        Vec3 position;
        Vec3 forward;
    };
    const float half = std::sqrt(0.5f);
    // With the player at z -5 the oblique view stands 80 back, at -85, and looks 45 degrees down;
    // the player's own height of 4 plays no part.
    const Step steps[] = {
        {{10.0f, 0.0f, 20.0f}, 0, {10.0f, 0.0f, 20.0f}, {0.0f, -1.0f, 0.0f}},
        {{30.0f, 4.0f, -5.0f}, 1, {30.0f, 0.0f, -85.0f}, {0.0f, -half, half}},
        {{-7.0f, 0.0f, 3.0f}, 0, {-7.0f, 0.0f, 3.0f}, {0.0f, -1.0f, 0.0f}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.state_after);
        map.player.transform().set_position(step.player);
        map.repos->ChangeState();
        EXPECT_EQ(map.repos->camState, step.state_after);

        // The move takes 0.8 s, the turn 1 s; neither touches the height.
        for (int i = 0; i < 32; ++i) {
            h.frame();
            EXPECT_FLOAT_EQ(map.position().y, height);
            // The 26th frame ends at 0.81 s: the move is done, the turn is not.
            if (i == 25) {
                expect_near(map.position(), step.position + Vec3{0.0f, height, 0.0f});
                EXPECT_GT(std::fabs(pitch() - (step.state_after == 0 ? 90.0f : 45.0f)), 0.01f);
            }
        }
        expect_near(forward(), step.forward);
    }
}

TEST_F(CameraReposTest, TurnKeepsTheAuthoredHeading)
{
    // The yaw of 30 has to survive the top-down view and be there again after the second call.
    map.object.transform().set_euler_angles({45.0f, 30.0f, 0.0f});
    map.repos->ChangeState();
    h.run_for(1.0f);
    map.repos->ChangeState();
    h.run_for(1.0f);
    expect_near(map.object.transform().euler_angles(), {45.0f, 30.0f, 0.0f});
}

TEST_F(CameraReposTest, PanIsOffForOneSecondAfterEachCall)
{
    for (int state : {1, 0, 5}) {
        SCOPED_TRACE(state);
        map.repos->camState = state;
        map.repos->ChangeState();
        EXPECT_FALSE(map.handle->enabled());
        // 32 frames make up the whole second, and the handler comes on with the 33rd. View 5 is
        // unknown and moves nothing, yet it holds the pan off just as long.
        for (int i = 0; i < 32; ++i) {
            h.frame();
            EXPECT_FALSE(map.handle->enabled()) << "frame " << i;
        }
        h.frame();
        EXPECT_TRUE(map.handle->enabled());
        h.run_for(0.5f);
    }
}

TEST_F(CameraReposTest, UnknownViewStaysAndDoesNotMove)
{
    map.repos->camState = 5;
    const Vec3 before = map.position();
    const Vec3 heading = forward();
    map.repos->ChangeState();
    h.run_for(1.0f);
    EXPECT_EQ(map.repos->camState, 5);
    EXPECT_EQ(map.position(), before);
    expect_near(forward(), heading);
}

TEST_F(CameraReposTest, PanHandlerComesBackOnWhenSomethingElseSwitchedItOff)
{
    // No view change is running, so the controller turns the handler on again at the next frame:
    // switching it off from outside does not last.
    map.handle->set_enabled(false);
    h.frame();
    EXPECT_TRUE(map.handle->enabled());
}

TEST_F(CameraReposTest, TheCameraWalksWithThePlayerInBothViewsButNotDuringAPan)
{
    for (int view = 0; view < 2; ++view) {
        SCOPED_TRACE(view);
        const Vec3 before = map.position();
        const Vec3 player = map.player.transform().position();
        for (int step = 1; step <= 40; ++step) {
            map.player.transform().set_position(player + Vec3{0.5f, 0.0f, 0.25f} * static_cast<float>(step));
            h.frame();
        }
        // Forty steps of 0.5 and 0.25 add up to 20 and 10; the camera is not a frame behind.
        expect_near(map.position(), before + Vec3{20.0f, 0.0f, 10.0f});
        map.repos->ChangeState();
        // Longer than the one-second turn, so the next round measures from a camera at rest.
        h.run_for(1.25f);
    }

    // Held down, the view stays with the finger.
    const Vec3 held = map.position();
    h.press({100.0f, 100.0f});
    map.player.transform().set_position(map.player.transform().position() + Vec3{5.0f, 0.0f, 0.0f});
    h.frame();
    expect_near(map.position(), held);
}

} // namespace
} // namespace pingxi
