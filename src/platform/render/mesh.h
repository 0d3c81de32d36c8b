#pragma once

#include "platform/rotation.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pingxi {

// A triangle mesh in its object's space, drawn with flat shading. The shapes
// the map needs are made here; the bounds let the renderer skip meshes the
// camera cannot see. A triangle's front is the side from which its corners
// run a, b, c with cross(b - a, c - a) towards the viewer: the outside of a
// solid, the top of a flat shape.
struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    Vec3 bounds_center{0.0f};
    float bounds_radius = 0.0f;

    // Works the bounds out from the vertices; the makers below call it.
    void compute_bounds();
    // Turns every triangle of a convex solid to face away from its centre.
    void face_outwards();

    // A box of this size centred on the origin.
    static Mesh box(Vec3 size);
    // A flat rectangle in the x-z plane centred on the origin, facing up.
    static Mesh ground(Vec2 size);
    // A flat strip of this width along a polyline in the x-z plane, at the
    // points' height: roads, rivers and rail lines.
    static Mesh ribbon(const std::vector<Vec3>& points, float width);
    // The player's marker: a four-sided spike standing on its tip at the origin.
    static Mesh marker(float radius, float height);
};

} // namespace pingxi
