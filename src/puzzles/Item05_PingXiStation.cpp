#include "puzzles/Item05_PingXiStation.h"

#include "platform/ui/input_field.h"
#include "state/ProgressKeys.h"

namespace pingxi {

void Item05_PingXiStation::start() { open(*Item, Complete_Obj); }

void Item05_PingXiStation::update()
{
    // Exact and whole: a trailing space or another spelling is not the name.
    solve_if(KeyAnswer->text == answer, *Item, Complete_Obj, GetPolaroid, ProgressKeys::MissionPingXi(5));
}

} // namespace pingxi
