#pragma once

#include "platform/component.h"

namespace pingxi {

// Something the front end draws for its object. Switched off, it draws
// nothing; its object and the object's other components carry on.
class Renderer : public Component {};

} // namespace pingxi
