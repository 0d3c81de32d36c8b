/*
 * Turns the tiles of a board and solves the puzzle once each stands in a state its table entry
 * accepts. A tap reaches TransClip, which passes the stored states to turn_tile and tests nothing
 * itself. The win is noticed in update, which compares the states with the table every frame.
 */
#include "puzzles/Item01_USB.h"

#include "collection/Item.h"
#include "platform/world.h"
#include "puzzles/TileTurn.h"
#include "state/ProgressKeys.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace pingxi {

namespace {

// Bit s set: state s is accepted.
constexpr std::uint8_t states(std::initializer_list<int> accepted)
{
    std::uint8_t mask = 0;
    for (int state : accepted)
        mask |= static_cast<std::uint8_t>(1 << state);
    return mask;
}

// Clip 11 is not tested: any state will do.
constexpr std::array<std::uint8_t, Item01_USB::clip_count> accepted_states = {
    states({1}), states({1, 3}), states({3}), states({0, 2}), states({3}),
    states({0, 2}), states({1, 3}), states({0, 2}), states({1, 3}), states({3}),
    states({0, 1, 2, 3}), states({2}), states({2}), states({1}), states({2}),
};

} // namespace

void Item01_USB::start()
{
    open(*Item, USB_Obj);
}

void Item01_USB::update()
{
    if (solve_if(pattern_matches(), *Item, USB_Obj, nullptr, ProgressKeys::MissionTutorial2))
        world().device().vibrate();
}

void Item01_USB::TransClip(int a)
{
    turn_tile(world(), USB_Clip, USB_ClipState, a);
}

bool Item01_USB::pattern_matches() const
{
    // Clip index 3 accepts 0 and 2, a mask of 5: state 2 tests bit 4 and passes, state 1 tests bit
    // 2 and fails.
    for (int clip = 0; clip < clip_count; ++clip)
        if ((accepted_states[clip] & (1 << USB_ClipState[clip])) == 0)
            return false;
    return true;
}

} // namespace pingxi
