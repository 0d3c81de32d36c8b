#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pingxi {

// A picture the scene's author gives to image widgets: straight RGBA pixels,
// row by row from the top. Sprites are owned by the scene's content and
// outlive the widgets that show them.
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgba;
};

} // namespace pingxi
