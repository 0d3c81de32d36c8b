/*
 * Checks tweens of position, rotation and scale by starting them on a small parent and child,
 * stepping a simulated world in frames of 1/32 s and reading the transform. A parameterised suite
 * covers single tweens: where they are after a given number of frames, in world or local space.
 * The separate tests cover what happens around a tween: replacement by another, stopping, hiding,
 * destruction and its place within the frame. Many checks stop halfway on purpose, since the value
 * there shows the easing and the starting point, which the end value would not.
 */
#include "platform/tween_facility.h"

#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace pingxi {
namespace {

using testing::SceneHarness;
using Options = TweenFacility::Options;
using Ease = TweenFacility::Ease;
using Space = TweenFacility::Space;

// The start delay comes first, then the easing and the space. In-cubic is handy for midway checks:
// at half time it has covered 0.5 cubed, an eighth of the way.
constexpr Options local_in_cubic{0.0f, Ease::in_cubic, Space::local};

// A quaternion and its negative describe the same rotation, hence the absolute value of the dot
// product. That value is the cosine of half the angle between the two turns, so the limit lets
// through a difference of roughly 0.16 degrees.
bool same_turn(Quat a, Quat b) { return std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))) > 1.0f - 1e-6f; }

void expect_near(Vec3 actual, Vec3 expected)
{
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(actual[axis], expected[axis], 1e-4f) << "axis " << axis;
}

// An object at the parent's origin, under a parent at (10, 0, 0) turned 90
// degrees about y, so that world and local values differ.
struct Rig {
    // The harness has to come before the references, which are bound to objects in its world in
    // declaration order.
    SceneHarness h;
    SceneObject& parent = h.world().create("parent");
    SceneObject& object = h.world().create("object", &parent);
    TweenFacility& tweens = h.world().tweens();

    Rig()
    {
        parent.transform().local_position = {10.0f, 0.0f, 0.0f};
        parent.transform().set_local_euler_angles({0.0f, 90.0f, 0.0f});
    }
};

// Says which property is compared and in which space; for the rotations, Case::expected holds
// Euler angles in degrees.
enum class Readout { world_position, local_position, local_scale, world_rotation, local_rotation };

struct Case {
    // Used as the test's name as well, so it must be unique and made of letters, digits and
    // underscores.
    std::string name;
    // A function rather than a finished request, because the object to be tweened exists only once
    // the test body has built its Rig.
    std::function<void(Rig&)> request;
    int frames; // of 1/32 s
    Readout readout;
    Vec3 expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name when reporting the
// parameter.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class TweenCase : public ::testing::TestWithParam<Case> {};

// The request is made before the first frame, so the frame count is the full time since the start,
// delay included. Rotations are compared as turns because different Euler angles can describe the
// same one; the angles appear only in the failure message.
TEST_P(TweenCase, ReachesTheExpectedValue)
{
    const Case& c = GetParam();
    Rig rig;
    c.request(rig);
    rig.h.frames(c.frames);
    Transform& t = rig.object.transform();
    switch (c.readout) {
    case Readout::world_position:
        expect_near(t.position(), c.expected);
        break;
    case Readout::local_position:
        expect_near(t.local_position, c.expected);
        break;
    case Readout::local_scale:
        expect_near(t.local_scale, c.expected);
        break;
    case Readout::world_rotation:
        EXPECT_TRUE(same_turn(t.rotation(), rotation_from_euler(c.expected)))
            << "angles " << t.euler_angles().x << " " << t.euler_angles().y << " " << t.euler_angles().z;
        break;
    case Readout::local_rotation:
        EXPECT_TRUE(same_turn(t.local_rotation, rotation_from_euler(c.expected)))
            << "angles " << t.local_euler_angles().x << " " << t.local_euler_angles().y << " "
            << t.local_euler_angles().z;
        break;
    }
}

void turn_local(Rig& rig, Vec3 degrees) { rig.object.transform().set_local_euler_angles(degrees); }

// Halfway values follow from the easing over a distance of 8: in-cubic gives 8 × 1/8 = 1, out-sine
// gives 8 × sin 45°, and standard gives 8 × (1 − 1/8) = 7. With a delay of 0.5 s, 16 frames use up
// just the delay, while 24 frames are 0.25 s into a tween of 0.5 s, again halfway and again 1. An
// added 360 degrees stands at 45 after half the time, whereas a tween towards an orientation would
// see no turn to make.
INSTANTIATE_TEST_SUITE_P(
    Tweens, TweenCase,
    ::testing::Values(
        Case{"move_world_ends_exactly_on_target",
             [](Rig& r) { r.tweens.move_to(r.object, {3.0f, 1.0f, 5.0f}, 1.0f); }, 32, Readout::world_position,
             {3.0f, 1.0f, 5.0f}},
        Case{"move_local_ends_exactly_on_target",
             [](Rig& r) { r.tweens.move_to(r.object, {3.0f, 1.0f, 5.0f}, 1.0f, {.space = Space::local}); }, 32,
             Readout::local_position, {3.0f, 1.0f, 5.0f}},
        Case{"time_zero_sets_the_target_at_the_next_step",
             [](Rig& r) { r.tweens.move_to(r.object, {0.0f, 4.0f, 0.0f}, 0.0f, {.space = Space::local}); }, 1,
             Readout::local_position, {0.0f, 4.0f, 0.0f}},
        Case{"delay_holds_the_start_value",
             [](Rig& r) { r.tweens.move_to(r.object, {8.0f, 0.0f, 0.0f}, 0.5f, {0.5f, Ease::in_cubic, Space::local}); },
             16, Readout::local_position, {0.0f, 0.0f, 0.0f}},
        Case{"delay_then_the_tween_runs",
             [](Rig& r) { r.tweens.move_to(r.object, {8.0f, 0.0f, 0.0f}, 0.5f, {0.5f, Ease::in_cubic, Space::local}); },
             24, Readout::local_position, {1.0f, 0.0f, 0.0f}},
        Case{"in_cubic_halfway_covers_an_eighth",
             [](Rig& r) { r.tweens.move_to(r.object, {8.0f, 0.0f, 0.0f}, 1.0f, local_in_cubic); }, 16,
             Readout::local_position, {1.0f, 0.0f, 0.0f}},
        Case{"out_sine_halfway",
             [](Rig& r) { r.tweens.move_to(r.object, {8.0f, 0.0f, 0.0f}, 1.0f, {0.0f, Ease::out_sine, Space::local}); },
             16, Readout::local_position, {8.0f * std::sqrt(0.5f), 0.0f, 0.0f}},
        Case{"standard_is_a_cubic_ease_out",
             [](Rig& r) { r.tweens.move_to(r.object, {8.0f, 0.0f, 0.0f}, 1.0f, {.space = Space::local}); }, 16,
             Readout::local_position, {7.0f, 0.0f, 0.0f}},
        Case{"scale_is_local",
             [](Rig& r) { r.tweens.scale_to(r.object, {2.0f, 3.0f, 4.0f}, 0.5f); }, 16, Readout::local_scale,
             {2.0f, 3.0f, 4.0f}},
        Case{"rotate_world",
             [](Rig& r) { r.tweens.rotate_to(r.object, {0.0f, 120.0f, 0.0f}, 0.5f); }, 16, Readout::world_rotation,
             {0.0f, 120.0f, 0.0f}},
        Case{"rotate_local",
             [](Rig& r) { r.tweens.rotate_to(r.object, {0.0f, 120.0f, 0.0f}, 0.5f, {.space = Space::local}); }, 16,
             Readout::local_rotation, {0.0f, 120.0f, 0.0f}},
        Case{"rotate_to_goes_the_short_way_round",
             [](Rig& r) {
                 turn_local(r, {0.0f, 350.0f, 0.0f});
                 // The short way is 20 degrees up through 360, and an eighth of it is 2.5, giving
                 // 352.5. The long way, 340 degrees down, would stand at 307.5.
                 r.tweens.rotate_to(r.object, {0.0f, 10.0f, 0.0f}, 1.0f, local_in_cubic);
             },
             16, Readout::local_rotation, {0.0f, 352.5f, 0.0f}},
        Case{"rotate_to_some_axes_keeps_the_others",
             [](Rig& r) {
                 turn_local(r, {10.0f, 30.0f, 20.0f});
                 // The 99s are on axes outside the mask and must have no effect: y stays 30 and z
                 // stays 20.
                 r.tweens.rotate_to(r.object, {45.0f, 99.0f, 99.0f}, 0.5f, {.space = Space::local},
                                    TweenFacility::x);
             },
             16, Readout::local_rotation, {45.0f, 30.0f, 20.0f}},
        Case{"rotate_to_two_axes",
             [](Rig& r) {
                 turn_local(r, {10.0f, 30.0f, 20.0f});
                 // Axes combine with a bitwise or; y is left out, so its 99 is ignored.
                 r.tweens.rotate_to(r.object, {45.0f, 99.0f, 60.0f}, 0.5f, {.space = Space::local},
                                    TweenFacility::x | TweenFacility::z);
             },
             16, Readout::local_rotation, {45.0f, 30.0f, 60.0f}},
        Case{"rotate_add_may_pass_a_full_turn",
             [](Rig& r) { r.tweens.rotate_add(r.object, {0.0f, 360.0f, 0.0f}, 1.0f, local_in_cubic); }, 16,
             Readout::local_rotation, {0.0f, 45.0f, 0.0f}},
        Case{"rotate_add_adds_to_the_angles_at_its_start",
             [](Rig& r) {
                 turn_local(r, {0.0f, 0.0f, 30.0f});
                 // A tween of 0.1 s lasts 3.2 frames, so the fourth frame completes it. 30 − 90 is
                 // −60, the same turn as 300.
                 r.tweens.rotate_add(r.object, {0.0f, 0.0f, -90.0f}, 0.1f, {0.0f, Ease::in_cubic, Space::local});
             },
             4, Readout::local_rotation, {0.0f, 0.0f, 300.0f}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(TweenFacility, ANewTweenOfTheSamePropertyTakesOverFromWhereTheObjectIs)
{
    Rig rig;
    rig.tweens.move_to(rig.object, {8.0f, 0.0f, 0.0f}, 1.0f, local_in_cubic);
    rig.tweens.scale_to(rig.object, {3.0f, 3.0f, 3.0f}, 1.0f, local_in_cubic);
    rig.h.frames(16);
    ASSERT_NEAR(rig.object.transform().local_position.x, 1.0f, 1e-4f);

    // The new move starts at the current x of 1, not at the old start or target, so an eighth of
    // the remaining 8 brings it to 2. The scale tween, begun 16 frames earlier, is a different
    // property and finishes on its own schedule.
    rig.tweens.move_to(rig.object, {9.0f, 0.0f, 0.0f}, 1.0f, local_in_cubic);
    rig.h.frames(16);
    EXPECT_NEAR(rig.object.transform().local_position.x, 2.0f, 1e-4f) << "from 1 towards 9, an eighth of the way";
    EXPECT_NEAR(rig.object.transform().local_scale.x, 3.0f, 1e-4f) << "the scale tween runs on";
    rig.h.frames(16);
    EXPECT_NEAR(rig.object.transform().local_position.x, 9.0f, 1e-4f);
    EXPECT_FALSE(rig.tweens.is_tweening(rig.object));
}

// 30 + 180 gives 210, and another 180 gives 390, which is 30 again. The final quaternion may have
// the opposite sign to the one saved, which same_turn allows for.
TEST(TweenFacility, RotateAddOfAHalfTurnTwiceComesBackToTheStart)
{
    Rig rig;
    turn_local(rig, {0.0f, 30.0f, 0.0f});
    Quat start = rig.object.transform().local_rotation;
    const Options local{.space = Space::local};
    rig.tweens.rotate_add(rig.object, {0.0f, 180.0f, 0.0f}, 0.5f, local);
    rig.h.frames(16);
    EXPECT_TRUE(same_turn(rig.object.transform().local_rotation, rotation_from_euler({0.0f, 210.0f, 0.0f})));
    rig.tweens.rotate_add(rig.object, {0.0f, 180.0f, 0.0f}, 0.5f, local);
    rig.h.frames(16);
    EXPECT_TRUE(same_turn(rig.object.transform().local_rotation, start));
}

// Reads the object's x in its update and in the after-update hook.
class Watcher : public Component {
public:
    // Starts at a value the object never has, so an update that did not run cannot pass for one
    // that read 0.
    float in_update = -1.0f;

protected:
    void update() override { in_update = object().transform().local_position.x; }
};

TEST(TweenFacility, StepsAfterTheUpdatesAndBeforeTheAfterUpdateHooks)
{
    Rig rig;
    auto& watcher = rig.object.add_component<Watcher>();
    float in_hook = -1.0f;
    rig.h.world().add_after_updates([&](float) { in_hook = rig.object.transform().local_position.x; });
    // With a duration of zero the whole change falls into a single step. Within that one frame the
    // update must still read 0 and the hook already 5, which places the step between them.
    rig.tweens.move_to(rig.object, {5.0f, 0.0f, 0.0f}, 0.0f, {.space = Space::local});
    rig.h.frame();
    EXPECT_EQ(watcher.in_update, 0.0f);
    EXPECT_EQ(in_hook, 5.0f);
}

// Destroying the parent takes its child along, so the child's own tween has to go as well although
// destroy was never called on it.
TEST(TweenFacility, ADestroyedObjectAndItsSubtreeLoseTheirTweens)
{
    Rig rig;
    rig.tweens.move_to(rig.parent, {1.0f, 0.0f, 0.0f}, 1.0f);
    rig.tweens.move_to(rig.object, {1.0f, 0.0f, 0.0f}, 1.0f);
    const SceneObject* parent = &rig.parent;
    const SceneObject* child = &rig.object;
    rig.h.world().destroy(rig.parent);
    rig.h.frame();
    EXPECT_FALSE(rig.tweens.is_tweening(*parent));
    EXPECT_FALSE(rig.tweens.is_tweening(*child));
    // 40 frames are 1.25 s, longer than either tween would have run.
    rig.h.frames(40); // stepping on must not reach the gone objects
}

// A tile turned just before its panel closes: the turn is there when the
// panel shows again, and what is set while it is hidden stays.
TEST(TweenFacility, AHiddenObjectsTweensEndAtTheirEndValuesAndWhatIsSetLaterStays)
{
    Rig rig;
    rig.tweens.rotate_to(rig.object, {0.0f, 90.0f, 0.0f}, 0.5f, {0.0f, Ease::out_sine, Space::local});
    rig.tweens.move_to(rig.object, {4.0f, 0.0f, 0.0f}, 1.0f, {0.5f, Ease::standard, Space::local});
    rig.h.frames(4);
    // Hiding the parent is enough to hide the object. After 4 frames, 0.125 s, the turn is partway
    // and the move still waits out its 0.5 s delay, yet both jump to their end values.
    rig.parent.set_active(false);
    EXPECT_FALSE(rig.tweens.is_tweening(rig.object));
    EXPECT_TRUE(same_turn(rig.object.transform().local_rotation, rotation_from_euler({0.0f, 90.0f, 0.0f})));
    EXPECT_FLOAT_EQ(rig.object.transform().local_position.x, 4.0f) << "a tween still in its delay ends too";

    // Had the move merely been paused, it would overwrite this 1 during the frames below or once
    // the panel is shown.
    rig.object.transform().local_position.x = 1.0f;
    rig.tweens.scale_to(rig.object, {2.0f, 2.0f, 2.0f}, 1.0f);
    rig.h.frames(40);
    rig.parent.set_active(true);
    // Four frames are far too few for a scale tween of 1 s, so reaching 2 here shows that it did
    // not wait for the panel to reappear.
    rig.h.frames(4);
    EXPECT_FLOAT_EQ(rig.object.transform().local_position.x, 1.0f);
    EXPECT_FLOAT_EQ(rig.object.transform().local_scale.x, 2.0f) << "started while hidden, it ends at once";
}

// Counting from the current angle would lose part of the first turn when the second comes in
// midway. Adding to the pending end gives −90 − 90 = −180, the same turn as 180.
TEST(TweenFacility, ARotateAddDuringAnotherAddsToItsEnd)
{
    Rig rig;
    const Options quick{0.0f, Ease::in_cubic, Space::local};
    rig.tweens.rotate_add(rig.object, {0.0f, 0.0f, -90.0f}, 0.1f, quick);
    rig.h.frame();
    rig.tweens.rotate_add(rig.object, {0.0f, 0.0f, -90.0f}, 0.1f, quick);
    rig.h.frames(8);
    EXPECT_FALSE(rig.tweens.is_tweening(rig.object));
    EXPECT_TRUE(same_turn(rig.object.transform().local_rotation, rotation_from_euler({0.0f, 0.0f, 180.0f})))
        << "two quick taps, two quarter turns";

    // A second add before the first has begun still adds to it.
    rig.tweens.rotate_add(rig.object, {0.0f, 0.0f, -90.0f}, 0.1f, {0.2f, Ease::in_cubic, Space::local});
    rig.tweens.rotate_add(rig.object, {0.0f, 0.0f, -90.0f}, 0.1f, quick);
    // From 180 the two adds lead to 0, the identity quaternion (w comes first). The 8 frames last
    // 0.25 s, less than the 0.3 s the delayed add would need, so the second add alone must bring
    // in both quarter turns.
    rig.h.frames(8);
    EXPECT_TRUE(same_turn(rig.object.transform().local_rotation, Quat(1.0f, 0.0f, 0.0f, 0.0f)));
}

// Stopping differs from hiding: x stays at the halfway value of 1 and does not jump to 8. The
// further 16 frames reach the time at which the tween would have ended, so one that was still
// running would show.
TEST(TweenFacility, StopLeavesTheObjectWhereItIs)
{
    Rig rig;
    rig.tweens.move_to(rig.object, {8.0f, 0.0f, 0.0f}, 1.0f, local_in_cubic);
    rig.h.frames(16);
    rig.tweens.stop(rig.object);
    EXPECT_FALSE(rig.tweens.is_tweening(rig.object));
    rig.h.frames(16);
    EXPECT_NEAR(rig.object.transform().local_position.x, 1.0f, 1e-4f);
}

} // namespace
} // namespace pingxi
