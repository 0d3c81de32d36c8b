/*
 * Checks the generated shapes by geometry instead of by listed vertices. Winding is tested through
 * face normals, the bounding sphere against each vertex, and the ribbon by its triangle count and
 * its extent.
 */
#include "platform/render/mesh.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>

namespace pingxi {
namespace {

// The cross product of two edges points to the side from which the corners run counter-clockwise.
// It is not normalised, since callers need only its sign; a triangle without area gives zero and
// fails their strict comparisons.
Vec3 face_normal(const Mesh& mesh, const std::array<std::uint32_t, 3>& triangle)
{
    const Vec3& a = mesh.vertices[triangle[0]];
    return glm::cross(mesh.vertices[triangle[1]] - a, mesh.vertices[triangle[2]] - a);
}

TEST(Mesh, SolidsFaceOutwardsAndFlatShapesFaceUp)
{
    struct Case {
        std::string name;
        Mesh mesh;
        bool flat;
    };
    const Case cases[] = {
        {"box", Mesh::box({2, 3, 4}), false},
        {"marker", Mesh::marker(1, 3), false},
        {"ground", Mesh::ground({10, 20}), true},
        {"ribbon", Mesh::ribbon({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 25}}, 4), true},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.mesh.triangles.empty()) << c.name;
        for (const auto& triangle : c.mesh.triangles) {
            const Vec3 normal = face_normal(c.mesh, triangle);
            const Vec3 centre = (c.mesh.vertices[triangle[0]] + c.mesh.vertices[triangle[1]] + c.mesh.vertices[triangle[2]]) / 3.0f;
            // Up is outward for a flat shape. For a solid, the normal must point away from the
            // centre of its bounds, a test that suits convex shapes.
            if (c.flat)
                EXPECT_GT(normal.y, 0.0f) << c.name;
            else
                EXPECT_GT(glm::dot(normal, centre - c.mesh.bounds_center), 0.0f) << c.name;
        }
        for (const Vec3& vertex : c.mesh.vertices)
            EXPECT_LE(glm::length(vertex - c.mesh.bounds_center), c.mesh.bounds_radius + 1e-4f) << c.name;
    }
}

TEST(Mesh, ARibbonHasItsWidthAndSkipsRepeatedPoints)
{
    // The repeated first point makes a step of no length, which has no direction to widen across.
    // One real step remains: a quad of two triangles.
    const Mesh ribbon = Mesh::ribbon({{0, 0, 0}, {0, 0, 0}, {0, 0, 10}}, 6);
    ASSERT_EQ(ribbon.triangles.size(), 2u);
    float low = 1e9f, high = -1e9f;
    for (const Vec3& vertex : ribbon.vertices) {
        low = std::min(low, vertex.x);
        high = std::max(high, vertex.x);
    }
    EXPECT_FLOAT_EQ(high - low, 6.0f);
    EXPECT_TRUE(Mesh::ribbon({{1, 0, 1}}, 6).triangles.empty());
}

} // namespace
} // namespace pingxi
