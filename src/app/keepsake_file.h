#pragma once

#include "platform/render/rgba_image.h"

#include <filesystem>
#include <string>

namespace pingxi {

// Keeps the end card's picture as `pingxi-keepsake.png` in the data folder,
// whole or not at all: written beside it first, then put in its place. True
// with the file's path in `where`; false with what went wrong, and no file
// half written.
bool keep_keepsake(const RgbaImage& picture, const std::filesystem::path& data_dir, std::string& where);

} // namespace pingxi
