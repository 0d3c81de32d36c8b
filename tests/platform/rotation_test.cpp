/*
 * Checks that Euler angles, quaternions and a transform agree on one convention: degrees,
 * left-handed axes, and turns applied about z, then x, then y. Angles go in through
 * rotation_from_euler and either come back through euler_from_rotation or turn a world axis whose
 * image is known by hand.
 */
#include "platform/rotation.h"
#include "platform/transform.h"

#include <gtest/gtest.h>

namespace pingxi {
namespace {

void expect_near(Vec3 actual, Vec3 expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Rotation, EulerAnglesReadBackInTheirCanonicalRange)
{
    struct Case {
        Vec3 written;
        Vec3 read;
    };
    // Past a quarter turn, x folds back and y and z take half a turn. For {-190, -135, 25}, -190
    // is 170, which folds to 180 - 170 = 10, while y becomes -135 + 180 = 45 and z becomes 25 +
    // 180 = 205.
    const Case cases[] = {
        {{-30, -60, 0}, {330, 300, 0}},
        {{-190, -135, 25}, {10, 45, 205}},
        {{-180, 90, -180}, {0, 270, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 360, 0}, {0, 0, 0}},
        {{45, 0, 0}, {45, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.written.x << "," << c.written.y << "," << c.written.z);
        expect_near(euler_from_rotation(rotation_from_euler(c.written)), c.read);
    }
}

TEST(Rotation, AxesTurnAsTheLeftHandedSpaceSays)
{
    expect_near(rotation_from_euler({90, 0, 0}) * world_forward, {0, -1, 0});
    expect_near(rotation_from_euler({0, 90, 0}) * world_forward, {1, 0, 0});
    // z applies first, then x, then y.
    Quat marker = rotation_from_euler({-90, 180, 0});
    expect_near(marker * world_forward, {0, 1, 0});
    expect_near(marker * world_up, {0, 0, 1});
    // Right goes to up by the z turn, and the y turn leaves up alone. With y first, right would
    // end on backward instead.
    Quat zxy = rotation_from_euler({0, 90, 90});
    expect_near(zxy * world_right, {0, 1, 0});
}

TEST(Rotation, StraightDownReadsBackWithTheTurnInY)
{
    // At x = 90 the y and z turns share one axis, so a split between them cannot be recovered.
    Vec3 read = euler_from_rotation(rotation_from_euler({90, 30, 0}));
    expect_near(read, {90, 30, 0});
}

TEST(Rotation, LookRotationKeepsUpNearWorldUp)
{
    Quat look = look_rotation({1, 0, 1});
    expect_near(look * world_forward, glm::normalize(Vec3{1, 0, 1}));
    expect_near(look * world_up, world_up);
    // Straight down has no horizontal up: it still gives a proper rotation.
    Quat down = look_rotation({0, -1, 0});
    expect_near(down * world_forward, {0, -1, 0});
    EXPECT_NEAR(glm::length(down * world_up), 1.0f, 1e-4f);
}

TEST(Transform, PointsMapBothWays)
{
    Transform parent;
    parent.local_position = {10, 0, 0};
    parent.set_local_euler_angles({0, 90, 0});
    parent.local_scale = Vec3(2.0f);
    // Scale, then turn, then move: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (12, 0, 0).
    expect_near(parent.transform_point({0, 0, 1}), {12, 0, 0});
    expect_near(parent.inverse_transform_point({12, 0, 0}), {0, 0, 1});
}

} // namespace
} // namespace pingxi
