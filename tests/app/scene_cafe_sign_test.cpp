// The cafe's sign in the map scene's investigation view, played as a player
// plays it: the camera aimed at the sign through its button, the scan, then
// each letter picked with a tap and turned by dragging, released to lock.
#include "app/scene_fixture.h"
#include "platform/ar/simulated_tracker.h"
#include "platform/camera.h"
#include "platform/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "puzzles/RAvaCafe_Sign.h"
#include "state/ProgressKeys.h"

#include <string>

namespace pingxi {
namespace {

using testing::SceneFixture;

class CafeSign : public SceneFixture {
protected:
    CafeSign()
    {
        h.prefs().set_int(ProgressKeys::MissionTutorial1, 2);
        h.prefs().set_int(ProgressKeys::MissionTutorial2, 2);
        scenes.load("Map");
        answer_tables();
        h.frames(2);
        sign = all<RAvaCafe_Sign>().front();
    }

    // As the cafe's start button leaves the keys.
    void start_mission()
    {
        h.prefs().set_int(ProgressKeys::MissionRAvaCafe, 1);
        h.prefs().set_int(ProgressKeys::InMission1, 1);
    }
    void open_investigation()
    {
        find("FeaturesButton1")->get_component<Button>()->click();
        h.frame();
    }
    SimulatedTracker& tracker() { return *all<SimulatedTracker>().front(); }
    // The sign in view, and frames until the scan has shown the letters.
    void scan()
    {
        find("Aim cafe_sign")->get_component<Button>()->click();
        for (int i = 0; i < 80 && !sign->scanned(); ++i)
            h.frame();
        ASSERT_TRUE(sign->scanned());
    }
    Vec2 pixel_of(const SceneObject& letter)
    {
        const Vec3 at = sign->ARCamera->world_to_screen_point(letter.transform().position());
        return {at.x, at.y};
    }
    // Tap on the letter, drag by `pixels`, release; then the snap's tween ends.
    void turn(SceneObject& letter, Vec2 pixels)
    {
        const Vec2 from = pixel_of(letter);
        h.press(from);
        for (int step = 1; step <= 4; ++step)
            h.drag_to(from + pixels * (static_cast<float>(step) / 4.0f));
        h.release(from + pixels);
        h.run_for(RAvaCafe_Sign::snap_seconds + 0.25f);
    }
    // A release away from every letter and control, which tests them all.
    void release_elsewhere()
    {
        h.tap({500.0f, 480.0f});
        h.run_for(RAvaCafe_Sign::snap_seconds + 0.25f);
    }
    bool locked_scale(const SceneObject& letter) { return std::abs(letter.transform().local_scale.x - RAvaCafe_Sign::locked_scale) < 1e-4f; }

    // Each letter starts one turn away about a world axis; these drags take it back.
    static constexpr float pixels_per_degree = 10.0f / 20.0f; // pointer axis unit / rotSpeed
    Vec2 back_z() const { return {70.0f * pixels_per_degree, 0.0f}; }
    Vec2 back_d() const { return {-75.0f * pixels_per_degree, 0.0f}; }
    Vec2 back_a() const { return {0.0f, -55.0f * pixels_per_degree}; }
    Vec2 back_y() const { return {0.0f, 60.0f * pixels_per_degree}; }

    RAvaCafe_Sign* sign = nullptr;
};

TEST_F(CafeSign, TheSignBeforeItsMissionCountsNothing)
{
    open_investigation();
    EXPECT_FALSE(find("Aim cafe_sign")) << "the sign's button waits for the mission";
    // A camera that sees the sign all the same.
    tracker().put_in_view("cafe_sign");
    h.frames(60);
    EXPECT_EQ(sign->scan_percent(), 0);
    EXPECT_FALSE(sign->Z_Obj->active_self());
    EXPECT_EQ(h.key(ProgressKeys::MissionRAvaCafe), 0);
}

TEST_F(CafeSign, TheSignLostAtSixtyPercentScansAgainFromTheStart)
{
    start_mission();
    open_investigation();
    find("Aim cafe_sign")->get_component<Button>()->click();
    for (int i = 0; i < 80 && sign->scan_percent() < 60; ++i)
        h.frame();
    ASSERT_EQ(sign->scan_percent(), 60);
    EXPECT_EQ(sign->LoadText->shown(), "60%");
    find("Aim cafe_sign")->get_component<Button>()->click();
    h.frames(3);
    EXPECT_EQ(sign->scan_percent(), 0);
    EXPECT_EQ(sign->LoadText->shown(), "");
    find("Aim cafe_sign")->get_component<Button>()->click();
    for (int i = 0; i < 10 && sign->scan_percent() == 0; ++i)
        h.frame();
    EXPECT_EQ(sign->LoadText->shown(), "2%");
}

// A release locks every letter whose local angles lie in its window.
TEST_F(CafeSign, AReleaseLocksTheLettersInsideTheirWindowsOnly)
{
    start_mission();
    open_investigation();
    scan();
    struct Case {
        SceneObject* letter;
        Vec3 angles;
        bool locks;
    };
    const Case cases[] = {
        {sign->Z_Obj, {330.0f, 300.0f, 30.0f}, false},
        {sign->Z_Obj, {330.0f, 300.0f, 10.0f}, true}, // its z window runs through 0
        {sign->D_Obj, {0.0f, 240.0f, 0.0f}, false},
        {sign->D_Obj, {0.0f, 270.0f, 0.0f}, true},
        {sign->A_Obj, {10.0f, 45.0f, 180.0f}, false},
        {sign->A_Obj, {10.0f, 45.0f, 205.0f}, true},
        {sign->Y_Obj, {0.0f, 130.0f, 90.0f}, false},
        {sign->Y_Obj, {0.0f, 100.0f, 80.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter->name() + (c.locks ? " inside" : " outside"));
        c.letter->transform().set_local_euler_angles(c.angles);
        release_elsewhere();
        EXPECT_EQ(locked_scale(*c.letter), c.locks);
    }
    EXPECT_TRUE(sign->solved());
}

TEST_F(CafeSign, TurnedIntoPlaceTheLettersLightTheSignAndCompleteTheMissionOnce)
{
    start_mission();
    open_investigation();
    scan();
    const int vibrations = h.world().device().vibration_count();
    turn(*sign->Z_Obj, back_z());
    EXPECT_TRUE(locked_scale(*sign->Z_Obj));
    turn(*sign->D_Obj, back_d());
    turn(*sign->A_Obj, back_a());
    EXPECT_FALSE(sign->solved());
    EXPECT_EQ(h.key(ProgressKeys::MissionRAvaCafe), 1);
    turn(*sign->Y_Obj, back_y());
    EXPECT_TRUE(sign->solved());
    EXPECT_EQ(h.key(ProgressKeys::MissionRAvaCafe), 2);
    EXPECT_EQ(h.key(ProgressKeys::InMission1), 0);
    EXPECT_EQ(h.key("Item02_RAvaCafe_Sign"), 1);
    EXPECT_EQ(h.key("Polaroid_RAvaCafe"), 1);
    EXPECT_EQ(h.world().device().vibration_count(), vibrations + 1);
    EXPECT_TRUE(sign->SignLight->active_self());

    // Written once: a key changed since stays changed.
    h.prefs().set_int(ProgressKeys::InMission1, 1);
    release_elsewhere();
    EXPECT_EQ(h.key(ProgressKeys::InMission1), 1);

    // The way out the solved sign offers goes back to the map.
    find("LeaveCafeSign")->get_component<Button>()->click();
    h.frame();
    EXPECT_TRUE(find("_Home"));
    EXPECT_FALSE(find("_AR"));
}

TEST_F(CafeSign, LosingTheSignKeepsTheLockedLettersAndALockedLetterTurnsNoMore)
{
    start_mission();
    open_investigation();
    scan();
    turn(*sign->Z_Obj, back_z());
    const Quat z_locked = sign->Z_Obj->transform().local_rotation;
    find("Aim cafe_sign")->get_component<Button>()->click();
    h.frames(5);
    find("Aim cafe_sign")->get_component<Button>()->click();
    h.frames(5);
    EXPECT_TRUE(sign->scanned()) << "no second scan";
    EXPECT_TRUE(locked_scale(*sign->Z_Obj));
    turn(*sign->Z_Obj, {60.0f, 40.0f});
    EXPECT_EQ(sign->Z_Obj->transform().local_rotation, z_locked) << "a locked letter is not picked";
    turn(*sign->D_Obj, back_d());
    turn(*sign->A_Obj, back_a());
    turn(*sign->Y_Obj, back_y());
    EXPECT_TRUE(sign->solved());
}

} // namespace
} // namespace pingxi
