#pragma once

#include "app/art/Drawing.h"

#include <array>
#include <string>
#include <string_view>

namespace pingxi::targets {

// The printed image targets, 480 x 360: each a picture of its clue over a
// scatter of small shapes of its own, so that a camera finds many corners on
// it, and with no symmetry, so that its pose has one answer. A target's
// picture is in the art book under picture_name(its name).
inline constexpr int width = 480;
inline constexpr int height = 360;

struct Target {
    std::string_view name; // the tracker's name of the target
    Drawing (*draw)();
};

const std::array<Target, 5>& all();

std::string picture_name(std::string_view target);

} // namespace pingxi::targets
