/*
 * Places box colliders in a harness world and checks what Physics::raycast and the physics steps
 * report about them. The ray tests cover turned, scaled and parented boxes, the choice of the
 * nearest enabled hit, and rays made by a Camera from screen points. The last test runs a frame
 * and reads the names that a trigger's component collected. Expected positions follow from the box
 * sizes, which are full extents around the centre.
 */
#include "platform/physics.h"

#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/world.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pingxi {
namespace {

using testing::SceneHarness;

// The box is added to the object after its position is set; size is the full edge length, so the
// default reaches 0.5 to each side.
Collider& box_at(World& world, const char* name, Vec3 position, Vec3 size = Vec3(1.0f))
{
    auto& object = world.create(name);
    object.transform().local_position = position;
    auto& collider = object.add_component<Collider>();
    collider.size = size;
    return collider;
}

// Rays that only graze a turned, stretched box under a scaled parent, just
// inside each corner, from every side, still hit it.
TEST(Physics, ARayGrazingATurnedStretchedBoxsCornerHitsIt)
{
    SceneHarness h;
    SceneObject& parent = h.world().create("parent");
    parent.transform().local_scale = {2.0f, 0.5f, 1.5f};
    parent.transform().set_local_euler_angles({0.0f, 35.0f, 0.0f});
    Collider& box = box_at(h.world(), "box", {0, 0, 0}, {3.0f, 0.4f, 6.0f});
    box.object().set_parent(&parent);
    box.center = {0.5f, 0.1f, -1.0f};
    box.object().transform().local_position = {4.0f, 1.0f, 2.0f};
    box.object().transform().set_local_euler_angles({20.0f, -50.0f, 10.0f});
    const Transform& placed = box.object().transform();
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner choose the signs of x, y and z: corner 5, binary 101, gives (1,
        // -1, 1).
        const Vec3 sign{corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f};
        for (const Vec3 from : {Vec3{60, 5, 3}, Vec3{-40, 30, -20}, Vec3{2, -50, 45}}) {
            // Half the size reaches the corner, and 0.999 pulls the aim just inside it. The
            // transform applies the box's own turn and the parent's turn and scale.
            const Vec3 aim = placed.transform_point(box.center + sign * box.size * 0.5f * 0.999f);
            const auto hit = Physics::raycast(h.world(), Ray{from, glm::normalize(aim - from)});
            EXPECT_TRUE(hit) << "corner " << corner << " from " << from.x;
        }
    }
}

TEST(Physics, TheNearestHitWinsWithNoDistanceLimit)
{
    SceneHarness h;
    box_at(h.world(), "far", {0, 0, 5000});
    auto& near = box_at(h.world(), "near", {0, 0, 10});
    auto hit = Physics::raycast(h.world(), Ray{{0, 0, 0}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &near);
    // The near box is centred at 10 with an edge of 1, so its front face is at 9.5.
    EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);

    // A disabled collider no longer stops the ray, which goes on to the box at 5000.
    near.set_enabled(false);
    hit = Physics::raycast(h.world(), Ray{{0, 0, 0}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->object().name(), "far");

    EXPECT_FALSE(Physics::raycast(h.world(), Ray{{0, 0, 0}, {0, 1, 0}}));
}

TEST(Physics, TurnedAndScaledBoxesAreHitWhereTheyAre)
{
    SceneHarness h;
    auto& slab = box_at(h.world(), "slab", {0, 0, 10}, {4, 1, 1});
    slab.object().transform().set_local_euler_angles({0, 90, 0}); // now long along z
    // The doubled local z now lies along world x, so the slab reaches 1 to each side there: a ray
    // at 0.5 hits and one at 1.5 passes by.
    slab.object().transform().local_scale = {1, 1, 2};
    // 4 long along local x, which now lies along world z: passes at x = 1.5 miss it.
    EXPECT_FALSE(Physics::raycast(h.world(), Ray{{1.5f, 0, -5}, {0, 0, 1}}));
    auto hit = Physics::raycast(h.world(), Ray{{0.5f, 0, -5}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    // Half of the length 4 in front of the centre at 10 gives 8.
    EXPECT_NEAR(hit->point.z, 8.0f, 1e-3f);
}

TEST(Physics, TheCameraRayThroughTheScreenCentreGoesForward)
{
    SceneHarness h;
    auto& eye = h.world().create("Map Camera");
    eye.transform().local_position = {0, 10, 0};
    eye.transform().set_local_euler_angles({90, 0, 0}); // looking straight down
    auto& camera = eye.add_component<Camera>();
    box_at(h.world(), "button", {0, 0, 0});
    Ray ray = camera.screen_point_to_ray(h.world().screen_size() * 0.5f);
    EXPECT_NEAR(ray.direction.y, -1.0f, 1e-4f);
    // The ray starts on the near plane, not at the camera itself.
    EXPECT_NEAR(ray.origin.y, 10.0f - camera.near_plane, 1e-4f);
    auto hit = Physics::raycast(h.world(), ray);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->object().name(), "button");

    // A pixel to the right of centre maps back to itself.
    Vec3 point = camera.world_to_screen_point({2, 0, 0});
    EXPECT_GT(point.x, h.world().screen_size().x * 0.5f);
    Ray back = camera.screen_point_to_ray({point.x, point.y});
    // Follows the ray from the near plane down to y = 0: the height divided by the downward part
    // of the direction is the distance, and x there must be the 2 that was projected.
    EXPECT_NEAR(back.origin.x + back.direction.x * (10.0f - camera.near_plane) / -back.direction.y, 2.0f, 1e-2f);
}

class Toucher : public Component {
public:
    std::vector<std::string> touched;
    void on_trigger_stay(Collider& other) override { touched.push_back(other.object().name()); }
};

TEST(Physics, ATriggerReportsEveryOverlapEveryPhysicsStep)
{
    SceneHarness h;
    auto& volume = box_at(h.world(), "volume", {0, 0, 0}, Vec3(2.0f));
    volume.is_trigger = true;
    auto& toucher = volume.object().add_component<Toucher>();
    box_at(h.world(), "P", {0.5f, 0, 0});
    box_at(h.world(), "I", {0, 0.5f, 0});
    box_at(h.world(), "away", {10, 0, 0});
    auto& letter = box_at(h.world(), "letter", {10, 10, 0});
    auto& other_side = letter.object().add_component<Toucher>();
    h.frame(0.04f); // two physics steps
    // Both overlapping boxes are reported in each of the two steps, here in the order they were
    // created.
    EXPECT_EQ(toucher.touched, (std::vector<std::string>{"P", "I", "P", "I"}));
    EXPECT_TRUE(other_side.touched.empty());
}

} // namespace
} // namespace pingxi
