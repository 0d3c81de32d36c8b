#include "shell/DebugBtn.h"

#include "platform/scene_object.h"

#include <algorithm>

namespace pingxi {

void DebugBtn::update()
{
    // The scene gives at least four of each; a shorter list mirrors what it has.
    const std::size_t count = std::min({std::size_t{4}, A.size(), B.size()});
    for (std::size_t k = 0; k < count; ++k)
        B[k]->set_active(A[k]->active_self());
}

} // namespace pingxi
