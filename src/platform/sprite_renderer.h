#pragma once

#include "platform/renderer.h"
#include "platform/ui/color.h"

namespace pingxi {

struct Sprite;

// A sprite drawn in the scene on its object's plane, facing along the
// object's forward axis and sized by its scale; markers on the map use it.
class SpriteRenderer : public Copyable<SpriteRenderer, Renderer> {
public:
    const Sprite* sprite = nullptr;
    Color color = Color::white();
};

} // namespace pingxi
