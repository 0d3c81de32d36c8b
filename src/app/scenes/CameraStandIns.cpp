#include "app/scenes/CameraStandIns.h"

#include "platform/ar/ar_tracker.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"

namespace pingxi {

void CameraStandIns::update()
{
    const bool standing_in = !tracker || !tracker->camera_picture();
    for (SceneObject* button : buttons)
        if (button->active_self() != standing_in)
            button->set_active(standing_in);
    // The photographs' objects come and go with their searches; their pictures give way here.
    for (SpriteRenderer* photograph : photographs)
        if (photograph->enabled() != standing_in)
            photograph->set_enabled(standing_in);
}

} // namespace pingxi
