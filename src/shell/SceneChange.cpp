/*
 * Keeps the chosen scene's number in a static of the loading screen, where it is still readable
 * after the switch.
 */
#include "shell/SceneChange.h"

#include "platform/log.h"
#include "platform/scene_loader.h"
#include "platform/world.h"
#include "shell/Loading.h"

namespace pingxi {

void SceneChange::SceneEnter()
{
    if (!scenes) {
        world().log().error("SceneChange: no scene loader set on " + object().name());
        return;
    }
    Loading::loadscene = SceneCount;
    scenes->load("Loading");
}

} // namespace pingxi
