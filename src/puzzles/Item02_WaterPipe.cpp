/*
 * Turns a tile on each tap and hands its new state to the pipe piece on it. The pieces pass the
 * water flag along by themselves; each frame the puzzle only reads the flags of the tested ones.
 */
#include "puzzles/Item02_WaterPipe.h"

#include "collection/Item.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "puzzles/Item02_WaterPipeConnect.h"
#include "puzzles/TileTurn.h"
#include "state/ProgressKeys.h"

#include <algorithm>

namespace pingxi {

void Item02_WaterPipe::start()
{
    open(*Item, WaterPipe_Obj);
}

void Item02_WaterPipe::update()
{
    if (solve_if(water_through_tested_pieces(), *Item, WaterPipe_Obj, GetPolaroid, ProgressKeys::MissionPingXi(2)))
        world().device().vibrate();
}

void Item02_WaterPipe::TransClip(int a)
{
    if (!turn_tile(world(), USB_Clip, WaterPipe_ClipState, a))
        return;
    // The piece compares its own copy of the state, so without this a turned tile would never
    // change the flow.
    if (auto* piece = USB_Clip[a - 1]->get_component<pingxi::Item02_WaterPipeConnect>())
        piece->WaterPipe_ClipState = WaterPipe_ClipState[a - 1];
}

bool Item02_WaterPipe::water_through_tested_pieces() const
{
    // A list shorter than six can never be solved, rather than be read past its end.
    if (Item02_WaterPipeConnect.size() < static_cast<std::size_t>(tested_pieces))
        return false;
    // Only the first six entries count, so the list's order matters.
    return std::all_of(Item02_WaterPipeConnect.begin(), Item02_WaterPipeConnect.begin() + tested_pieces,
        [](const auto* piece) { return piece->conntect; });
}

} // namespace pingxi
