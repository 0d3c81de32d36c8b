/*
 * Drives the map camera's pan with simulated touches and checks where the view ends up. A drag
 * shifts the camera, and a release starts both a glide back to where the press found it and a
 * half-second lock-out. A shown chat or a view change takes the camera away from the finger, and
 * the tests check the state left behind. Each touch call also runs a frame, so the calls
 * themselves count as time.
 */
#include "map/CameraHandle.h"

#include "map_camera.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

namespace pingxi {
namespace {

using testing::MapCamera;
using testing::SceneHarness;

void expect_at(Vec3 actual, Vec3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

struct CameraHandleTest : ::testing::Test {
    // Runs after home is read, so the handle starts with the camera at home before a test moves
    // anything.
    CameraHandleTest() { h.frame(); }

    SceneHarness h;
    MapCamera map{h.world()};
    const Vec3 home = map.position();
};

TEST_F(CameraHandleTest, ViewMovesAgainstTheFingerByPixelsTimesFrameTimeAndGlidesBack)
{
    h.press({100.0f, 100.0f});
    expect_at(map.position(), home);
    EXPECT_TRUE(map.handle->Tap_state);

    // 32 and 64 pixels in a frame of 1/32 s: 1 and 2 units.
    h.drag_to({132.0f, 164.0f});
    expect_at(map.position(), home + Vec3{-1.0f, 0.0f, -2.0f});
    h.drag_to({84.0f, 196.0f});
    expect_at(map.position(), home + Vec3{0.5f, 0.0f, -3.0f});
    EXPECT_EQ(map.handle->MouseMove, (Vec3{-48.0f, 50.0f, 32.0f}));

    h.release({84.0f, 196.0f});
    EXPECT_FALSE(map.handle->Tap_state);
    // Sixteen frames of 1/32 s are the half second by which the glide must be over.
    for (int i = 0; i < 16; ++i) {
        h.frame();
        EXPECT_FLOAT_EQ(map.position().y, home.y);
    }
    expect_at(map.position(), home);
}

TEST_F(CameraHandleTest, PanKeepsTheHeightReadOnStart)
{
    // Raised after the handle has started, so the pan must bring the camera down to home.y again.
    map.object.transform().set_position(home + Vec3{0.0f, 20.0f, 0.0f});
    h.press({100.0f, 100.0f});
    h.drag_to({132.0f, 100.0f});
    expect_at(map.position(), home + Vec3{-1.0f, 0.0f, 0.0f});
}

TEST_F(CameraHandleTest, ShownChatStopsPressDragAndRelease)
{
    h.press({100.0f, 100.0f});
    h.drag_to({132.0f, 100.0f});
    const Vec3 dragged = map.position();

    map.chat.set_active(true);
    h.drag_to({196.0f, 100.0f});
    h.release({196.0f, 100.0f});
    h.run_for(1.0f);
    expect_at(map.position(), dragged);
    h.press({100.0f, 100.0f});
    h.drag_to({132.0f, 100.0f});
    expect_at(map.position(), dragged);

    // The next accepted press starts from where the view is now.
    h.release({132.0f, 100.0f});
    map.chat.set_active(false);
    h.press({100.0f, 100.0f});
    EXPECT_EQ(map.handle->OriPos, dragged);
    // 64 pixels pan 2 units, and the glide ends at dragged, 1 unit left of home, because the new
    // press replaced OriPos.
    h.drag_to({164.0f, 100.0f});
    h.release({164.0f, 100.0f});
    h.run_for(1.0f);
    expect_at(map.position(), dragged);
}

TEST_F(CameraHandleTest, PressesWithinHalfASecondOfAReleaseAreIgnored)
{
    struct Case {
        int frames_after_release;
        bool taken;
    };
    // 15 frames are 0.469 s, still locked; 16 are exactly 0.5 s, and the press is taken.
    for (Case c : {Case{1, false}, Case{15, false}, Case{16, true}}) {
        SCOPED_TRACE(c.frames_after_release);
        h.run_for(1.0f);
        const Vec3 before = map.position();
        h.press({100.0f, 100.0f});
        h.drag_to({132.0f, 100.0f});
        h.release({132.0f, 100.0f});

        // The press below takes a frame itself, so the first case runs none here.
        h.frames(c.frames_after_release - 1);
        h.press({100.0f, 100.0f});
        EXPECT_EQ(map.handle->Tap_state, c.taken);
        // The lock-out runs out with the finger still down, yet an ignored press stays ignored:
        // the drag after it moves nothing.
        h.run_for(0.5f);
        h.drag_to({132.0f, 100.0f});
        expect_at(map.position(), before + Vec3{c.taken ? -1.0f : 0.0f, 0.0f, 0.0f});
        h.release({132.0f, 100.0f});
        h.run_for(1.0f);
    }
}

TEST_F(CameraHandleTest, ReleaseDuringAViewChangeGlidesNotBackButEndsThePress)
{
    h.press({100.0f, 100.0f});
    h.drag_to({132.0f, 100.0f});
    map.repos->ChangeState();
    h.release({132.0f, 100.0f});
    h.run_for(1.0f);

    Vec3 player = map.player.transform().position();
    expect_at(map.position(), {player.x, home.y, player.z});
    EXPECT_FALSE(map.handle->Tap_state) << "the press is over, though its release was not taken";

    // So the camera walks with the player again.
    map.player.transform().set_position(player + Vec3{5.0f, 0.0f, 0.0f});
    h.frame();
    expect_at(map.position(), {player.x + 5.0f, home.y, player.z});
}

TEST_F(CameraHandleTest, LockOutPausesWhileAViewChangeKeepsThePanOff)
{
    h.press({100.0f, 100.0f});
    h.release({100.0f, 100.0f});
    const float lock_out = map.handle->state;
    ASSERT_GT(lock_out, 0.0f);
    map.repos->ChangeState();
    // Longer than the half second, so a lock-out that went on counting would be gone by now.
    h.run_for(0.75f);
    EXPECT_EQ(map.handle->state, lock_out);
}

} // namespace
} // namespace pingxi
