/*
 * Counts the letters that the camera comes to rest on and solves the puzzle at six. TextCheck
 * marks a letter and raises State; update, every frame, rewrites the status text and compares
 * State with places.
 */
#include "puzzles/Item04_CafeBuilding.h"

#include "collection/Item.h"
#include "platform/scene_object.h"
#include "platform/ui/text.h"
#include "platform/tween_facility.h"
#include "platform/world.h"
#include "state/ProgressKeys.h"

#include <string>

namespace pingxi {

void Item04_CafeBuilding::start()
{
    open(*Item, Complete_Obj);
}

void Item04_CafeBuilding::update()
{
    State_txt->set_text(status());
    if (solve_if(State == places, *Item, Complete_Obj, GetPolaroid, ProgressKeys::MissionPingXi(4)))
        world().device().vibrate();
}

void Item04_CafeBuilding::TextCheck(std::string_view a)
{
    for (std::size_t i = 0; i < letters.size(); ++i) {
        // A letter already found is passed over, so repeated calls while the camera rests on it
        // neither raise State again nor restart the glide.
        if (RightAnswer[i] == 1 || a != letters[i])
            continue;
        RightAnswer[i] = 1;
        // The one I stands for both of PINGXI's.
        State += letters[i] == "I" ? 2 : 1;
        TweenFacility& tweens = world().tweens();
        const TweenFacility::Options local{.space = TweenFacility::Space::local};
        tweens.move_to(*Camera, overview_position, glide_time, local);
        tweens.rotate_to(*Camera, overview_angles, glide_time, local);
        return;
    }
}

std::string Item04_CafeBuilding::status() const
{
    std::string line = ">(";
    for (std::size_t i = 0; i < letters.size(); ++i)
        line += RightAnswer[i] == 1 ? std::string(letters[i]) + "," : std::string("0,");
    line += RightAnswer[1] == 1 ? "I)_" : "0)_";
    return line + "\n>Translation of (" + std::to_string(State) + "/6)_";
}

} // namespace pingxi
