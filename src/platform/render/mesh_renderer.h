#pragma once

#include "platform/render/mesh.h"
#include "platform/renderer.h"
#include "platform/ui/color.h"

#include <memory>

namespace pingxi {

// Draws a mesh at its object's transform in the 3D view. Copies share the
// mesh. A colour with alpha below 1 is see-through (a landmark's glow): such
// meshes are drawn after the solid ones, farthest first.
class MeshRenderer : public Copyable<MeshRenderer, Renderer> {
public:
    enum class Shading {
        flat,  // lit by the sun, one shade per face
        unlit, // the colour as it is, for glows and markers that must stand out
    };

    std::shared_ptr<const Mesh> mesh;
    Color color = Color::white();
    Shading shading = Shading::flat;
    // Drawn after the rest of the 3D view and over it, so that nothing on
    // the map hides it: the player's marker, the rings around the landmarks.
    // Such meshes hide only each other, the solid ones first.
    bool on_top = false;
};

} // namespace pingxi
