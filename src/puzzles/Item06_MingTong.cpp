/*
 * Polls the typed fields every frame and passes the result to solve_if, which ignores it once
 * solved.
 */
#include "puzzles/Item06_MingTong.h"

#include "state/ProgressKeys.h"

namespace pingxi {

void Item06_MingTong::start() { open(*Item, Complete_Obj); }

void Item06_MingTong::update()
{
    solve_if(fields_hold(KeyAnswer, answers), *Item, Complete_Obj, GetPolaroid, ProgressKeys::MissionPingXi(6));
}

} // namespace pingxi
