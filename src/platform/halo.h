#pragma once

#include "platform/renderer.h"
#include "platform/ui/color.h"

namespace pingxi {

// A soft glow around its object's position, drawn while the component is
// switched on; switching it off and on is how a glow blinks.
class Halo : public Copyable<Halo, Renderer> {
public:
    float size = 1.0f; // radius in world units
    Color color = Color::white();
};

} // namespace pingxi
