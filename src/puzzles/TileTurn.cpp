/*
 * Starts a tile's quarter-turn animation and advances its stored state in the same call, without
 * waiting for the picture.
 */
#include "puzzles/TileTurn.h"

#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/tween_facility.h"
#include "platform/world.h"

#include <string>

namespace pingxi {

bool turn_tile(World& world, const std::vector<SceneObject*>& tiles, std::vector<int>& states, int number)
{
    // Testing below 1 first keeps a negative number out of the unsigned casts.
    if (number < 1 || static_cast<std::size_t>(number) > tiles.size()
        || static_cast<std::size_t>(number) > states.size()) {
        world.log().warning("puzzle: no tile " + std::to_string(number) + " to turn");
        return false;
    }
    SceneObject& tile = *tiles[number - 1];
    world.tweens().rotate_add(tile, Vec3{0.0f, 0.0f, -90.0f}, 0.1f,
        {.ease = TweenFacility::Ease::in_cubic, .space = TweenFacility::Space::local});
    int& state = states[number - 1];
    // States stay within 0 to 3: the fourth turn takes 3 back to 0.
    state = state == 3 ? 0 : state + 1;
    return true;
}

} // namespace pingxi
