#pragma once

#include "platform/ui/text.h"

#include <string>

namespace pingxi {

// One frame of an AR search's count, shared by the searches of both areas:
// while the count is under 100 it goes up by one and shows as "N%"; once it
// stands at 100 the search completes, which the caller does when this
// returns true. A search takes 101 counted frames.
inline bool count_search(int& state, Text& shown)
{
    if (state >= 100)
        return true;
    ++state;
    shown.set_text(std::to_string(state) + "%");
    return false;
}

} // namespace pingxi
