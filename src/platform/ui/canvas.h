#pragma once

#include "platform/component.h"

namespace pingxi {

// The root of a user-interface tree, drawn over the 3D view. Switching it off
// hides the widgets under it from drawing and from the pointer. Canvases with
// a higher sort order are drawn later and take the pointer first.
class Canvas : public Copyable<Canvas> {
public:
    int sort_order = 0;
};

} // namespace pingxi
