/*
 * Builds simple triangle meshes and their bounding spheres. The solid shapes list their triangles
 * in no particular winding and let face_outwards() turn them, which needs the centre from
 * compute_bounds() first. Flat shapes have their centre in their own plane, where that test cannot
 * tell the sides apart, so their index order itself makes them face up.
 */
#include "platform/render/mesh.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <utility>

namespace pingxi {

void Mesh::compute_bounds()
{
    if (vertices.empty()) {
        bounds_center = Vec3(0.0f);
        bounds_radius = 0.0f;
        return;
    }
    Vec3 low = vertices.front();
    Vec3 high = vertices.front();
    for (const Vec3& vertex : vertices) {
        low = glm::min(low, vertex);
        high = glm::max(high, vertex);
    }
    bounds_center = (low + high) * 0.5f;
    // The centre is that of the axis-aligned box, but the radius reaches only to the farthest
    // vertex. A marker of radius 1 and height 2 gets about 1.41, where the box's corners would
    // need 1.73.
    bounds_radius = 0.0f;
    for (const Vec3& vertex : vertices)
        bounds_radius = std::max(bounds_radius, glm::length(vertex - bounds_center));
}

void Mesh::face_outwards()
{
    for (auto& triangle : triangles) {
        const Vec3& a = vertices[triangle[0]];
        const Vec3& b = vertices[triangle[1]];
        const Vec3& c = vertices[triangle[2]];
        // A negative dot product means the normal points towards the centre; swapping two corners
        // reverses it. This relies on the centre lying behind every face, as in a convex solid.
        if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - bounds_center) < 0.0f)
            std::swap(triangle[1], triangle[2]);
    }
}

Mesh Mesh::box(Vec3 size)
{
    const Vec3 h = size * 0.5f;
    Mesh mesh;
    // The bits of i choose the signs of x, y and z, so vertex 5 is +x, -y, +z; the triangles below
    // rely on this numbering.
    for (int i = 0; i < 8; ++i)
        mesh.vertices.push_back({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    mesh.triangles = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
        {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
    mesh.compute_bounds();
    mesh.face_outwards();
    return mesh;
}

Mesh Mesh::ground(Vec2 size)
{
    const Vec2 h = size * 0.5f;
    Mesh mesh;
    mesh.vertices = {{-h.x, 0.0f, -h.y}, {h.x, 0.0f, -h.y}, {h.x, 0.0f, h.y}, {-h.x, 0.0f, h.y}};
    // With this order the cross product of the edges points along +y.
    mesh.triangles = {{0, 2, 1}, {0, 3, 2}};
    mesh.compute_bounds();
    return mesh;
}

Mesh Mesh::ribbon(const std::vector<Vec3>& points, float width)
{
    Mesh mesh;
    const float half = width * 0.5f;
    // Written as i + 1 so that an empty list does not wrap below zero; fewer than two points give
    // an empty mesh.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        Vec3 along{points[i + 1].x - points[i].x, 0.0f, points[i + 1].z - points[i].z};
        const float length = glm::length(along);
        // Points equal in x and z give no direction, and dividing by the length would yield NaN.
        if (length <= 0.0f)
            continue;
        along /= length;
        // The direction turned a quarter within the ground plane: heading +z, the side is +x.
        const Vec3 side = Vec3{along.z, 0.0f, -along.x} * half;
        // One quad per segment, stretched by half the width at inner joints so
        // that bends show no notch; the overlap is hidden by the flat colour.
        const Vec3 from = points[i] - (i > 0 ? along * half : Vec3(0.0f));
        const Vec3 to = points[i + 1] + (i + 2 < points.size() ? along * half : Vec3(0.0f));
        // Quads share no vertices, so each one's indices count from its own first vertex: 0, then
        // 4, then 8.
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        mesh.vertices.push_back(from - side);
        mesh.vertices.push_back(from + side);
        mesh.vertices.push_back(to + side);
        mesh.vertices.push_back(to - side);
        mesh.triangles.push_back({base, base + 2, base + 1});
        mesh.triangles.push_back({base, base + 3, base + 2});
    }
    mesh.compute_bounds();
    return mesh;
}

Mesh Mesh::marker(float radius, float height)
{
    Mesh mesh;
    mesh.vertices = {{0.0f, 0.0f, 0.0f}, {radius, height, 0.0f}, {0.0f, height, radius}, {-radius, height, 0.0f},
        {0.0f, height, -radius}};
    // Four sides run from the tip at the origin to the ring above, and the last two triangles
    // close the top.
    mesh.triangles = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {1, 4, 3}, {1, 3, 2}};
    mesh.compute_bounds();
    mesh.face_outwards();
    return mesh;
}

} // namespace pingxi
