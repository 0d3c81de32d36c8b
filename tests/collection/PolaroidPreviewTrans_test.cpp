/*
 * Checks the turn of the two-sided preview card. The front turns from facing to edge-on, and the
 * back then turns in after a delay; the reverse works the same way with the sides exchanged. The
 * tests advance time in parts and measure each side's angle. Closing the card must end a turn and
 * restore the front.
 */
#include "collection/PolaroidPreviewTrans.h"

#include "platform/scene_object.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace pingxi {
namespace {

using testing::SceneHarness;

constexpr Vec3 facing{0.0f, 0.0f, 0.0f};
constexpr Vec3 edge_on{0.0f, 90.0f, 0.0f};

// Degrees between an object's world rotation and the Euler angles given.
float degrees_from(const SceneObject& object, Vec3 euler)
{
    // The dot product of two unit quaternions is the cosine of half the angle between them: for 90
    // degrees it is about 0.707, and twice 45 gives 90. The absolute value is needed because q and
    // -q are the same rotation.
    float dot = std::abs(glm::dot(object.transform().rotation(), rotation_from_euler(euler)));
    // Rounding can lift the dot product just above 1, where acos would return NaN.
    return glm::degrees(2.0f * std::acos(std::min(dot, 1.0f)));
}

// The preview card as authored: open, on its front.
struct PolaroidPreviewTransTest : ::testing::Test {
    PolaroidPreviewTransTest()
    {
        card.PolaroidFront = &front;
        card.PolaroidBack = &back;
        back.transform().set_euler_angles(edge_on);
    }

    // Front and back against the poses they should have.
    void expect_pose(Vec3 front_pose, Vec3 back_pose)
    {
        EXPECT_LT(degrees_from(front, front_pose), 0.01f);
        EXPECT_LT(degrees_from(back, back_pose), 0.01f);
    }

    SceneHarness h;
    SceneObject& object = h.world().create("PolaroidPreview");
    SceneObject& front = h.world().create("PolaroidFront", &object);
    SceneObject& back = h.world().create("PolaroidBack", &object);
    PolaroidPreviewTrans& card = object.add_component<PolaroidPreviewTrans>();
};

TEST_F(PolaroidPreviewTransTest, FrontToBackTurnsTheFrontAwayThenTheBackIn)
{
    card.FrontToBack();
    h.run_for(0.375f);
    EXPECT_GT(degrees_from(front, facing), 45.0f) << "the front is turning";
    EXPECT_LT(degrees_from(front, facing), 89.0f);
    EXPECT_LT(degrees_from(back, edge_on), 0.01f) << "the back waits for its delay";

    // At 0.625 s in total, the front has arrived and the back has left its edge-on pose, so the
    // turns follow each other.
    h.run_for(0.25f);
    EXPECT_LT(degrees_from(front, edge_on), 0.01f) << "the front has finished";
    EXPECT_GT(degrees_from(back, edge_on), 1.0f) << "the back is turning";

    h.run_for(0.375f);
    expect_pose(edge_on, facing);
}

TEST_F(PolaroidPreviewTransTest, BackToFrontTurnsItBack)
{
    card.FrontToBack();
    h.run_for(1.0f);
    card.BackToFront();
    h.run_for(0.375f);
    EXPECT_LT(degrees_from(front, edge_on), 0.01f) << "the front waits for its delay";
    h.run_for(0.625f);
    expect_pose(facing, edge_on);
}

TEST_F(PolaroidPreviewTransTest, ClosingTheCardPutsItOnItsFront)
{
    // The times catch the card while the front turns, while the back turns, and after both are
    // done. Each pass ends in the opening pose, so the next can start from it.
    for (float turning : {0.25f, 0.625f, 1.0f}) {
        SCOPED_TRACE(turning);
        card.FrontToBack();
        h.run_for(turning);
        object.set_active(false);
        expect_pose(facing, edge_on);
        // A turn cut short does not go on, even when the card opens again at once.
        object.set_active(true);
        h.run_for(1.0f);
        expect_pose(facing, edge_on);
    }
}

} // namespace
} // namespace pingxi
