#pragma once

#include "platform/component.h"
#include "platform/ui/color.h"

namespace pingxi {

struct Sprite;

// An image widget: a sprite tinted by a colour, or a plain colour when it has
// no sprite. `raycast_target` says whether it takes the pointer.
class Image : public Copyable<Image> {
public:
    const Sprite* sprite = nullptr;
    Color color = Color::white();
    bool raycast_target = true;
};

} // namespace pingxi
