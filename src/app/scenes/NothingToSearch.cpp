#include "app/scenes/NothingToSearch.h"

#include "platform/scene_object.h"
#include "story/MissionGate.h"

#include <algorithm>
#include <vector>

namespace pingxi {

void NothingToSearch::update()
{
    // The searches of both areas hang under the root, added as the areas load.
    std::vector<MissionGate*> gates;
    root->get_components_in_children(gates, true);
    const bool searching = std::any_of(gates.begin(), gates.end(), [](const MissionGate* gate) { return gate->running(); });
    if (line->active_self() == searching)
        line->set_active(!searching);
}

} // namespace pingxi
