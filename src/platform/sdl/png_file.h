#pragma once

#include "platform/render/rgba_image.h"

#include <filesystem>
#include <string>

namespace pingxi {

// Writes the image as a PNG file; false, with `error` saying why, when it
// cannot be written.
bool save_png(const RgbaImage& image, const std::filesystem::path& file, std::string& error);

} // namespace pingxi
