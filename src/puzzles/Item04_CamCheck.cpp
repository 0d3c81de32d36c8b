#include "puzzles/Item04_CamCheck.h"

#include "platform/collider.h"
#include "platform/input.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "puzzles/Item04_CafeBuilding.h"

namespace pingxi {

void Item04_CamCheck::update()
{
    // The puzzle lives in a panel that takes the press for itself, so the
    // game's filtered pointer never sees it go down or up: read the panel's.
    const Input::Pointer& pointer = world().input().unclaimed_pointer();
    if (pointer.went_down)
        moving = true;
    else if (pointer.went_up)
        moving = false;
}

void Item04_CamCheck::on_trigger_stay(Collider& other)
{
    if (!moving)
        Item04_CafeBuilding->TextCheck(other.object().name());
}

} // namespace pingxi
