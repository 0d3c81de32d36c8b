#pragma once

#include "platform/component.h"

namespace pingxi {

// Marks a widget whose rectangle clips what its children draw: the rows of
// a scrolling list are not drawn over what lies around the list.
class RectMask : public Copyable<RectMask> {};

} // namespace pingxi
