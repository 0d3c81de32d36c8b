#pragma once

#include <string>

namespace pingxi {

struct RgbaImage;

// Hands a picture to the browser as a PNG download named `file_name`: the
// page's way to keep a picture, since it has no folder of its own.
bool download_picture(const RgbaImage& picture, const std::string& file_name, std::string& error);

} // namespace pingxi
