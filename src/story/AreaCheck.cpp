#include "story/AreaCheck.h"

#include "account/AccountData.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/transform.h"
#include "platform/world.h"
#include "state/LoadGoogle.h"
#include "state/ProgressKeys.h"

#include <glm/geometric.hpp>

namespace pingxi {

void AreaCheck::update()
{
    if (!LoadGoogle::NorContent_PingXi || !LoadGoogle::AnswerContent || AccountData->loading)
        return;
    SceneObject* check = world().find("PingXiCheck");
    if (!check) {
        if (!said_missing_)
            world().log().error("the scene has no \"PingXiCheck\"; the Pingxi area cannot start");
        said_missing_ = true;
        return;
    }
    // The distance includes height, and exactly 300 is outside.
    if (glm::distance(PlayerTarget->position(), check->transform().position()) >= area_radius || main_area_busy())
        return;
    LoadGoogle->Tandro_PingXi->set_enabled(true);
}

bool AreaCheck::main_area_busy() const
{
    // Only while the guide talks: a main-area mission that waits for the
    // player (the cafe's sign, a search) keeps "InMission1" set for as long as
    // the player likes, and the player at Pingxi would wait with it, told nothing.
    const Component* main_area = LoadGoogle->Tandro;
    const PrefStore& prefs = world().prefs();
    return (prefs.get_int(ProgressKeys::InMission1, 0) != 0 && prefs.get_int(ProgressKeys::NorTalking, 0) != 0)
        || (main_area && main_area->is_sequence_running("Opening"));
}

} // namespace pingxi
