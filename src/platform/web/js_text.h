#pragma once

#include <cstdlib>
#include <string>

namespace pingxi {

// A text that the page's script handed over with allocateUTF8 (malloc'd),
// taken into a string and freed; null reads as empty.
inline std::string take_js_text(char* text)
{
    std::string copy(text ? text : "");
    std::free(text);
    return copy;
}

} // namespace pingxi
