#include "puzzles/Item06_MingTong.h"

#include "platform/ui/input_field.h"
#include "state/ProgressKeys.h"

namespace pingxi {

void Item06_MingTong::start() { open(*Item, Complete_Obj); }

void Item06_MingTong::update() { solve_if(all_right(), *Item, Complete_Obj, GetPolaroid, ProgressKeys::MissionPingXi(6)); }

bool Item06_MingTong::all_right() const
{
    for (std::size_t k = 0; k < answers.size(); ++k)
        if (KeyAnswer[k]->text != answers[k])
            return false;
    return true;
}

} // namespace pingxi
