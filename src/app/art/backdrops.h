#pragma once

#include "app/art/Drawing.h"

#include <span>
#include <string_view>

namespace pingxi::backdrops {

// What the investigation view shows behind each search when there is no
// camera: the place the search stands in, drawn at a portrait phone's
// resolution so that it stays sharp over the whole view.
inline constexpr int width = 1440;
inline constexpr int height = 1920;

inline constexpr std::string_view jingtong_street = "backdrop_jingtong_street";
inline constexpr std::string_view jingtong_bench = "backdrop_jingtong_bench";
inline constexpr std::string_view cafe_front = "backdrop_cafe_front";
inline constexpr std::string_view pingxi_platform = "backdrop_pingxi_platform";
inline constexpr std::string_view rail_wall = "backdrop_rail_wall";
inline constexpr std::string_view lantern_street = "backdrop_lantern_street";

struct Backdrop {
    std::string_view name;
    Drawing (*draw)();
};
std::span<const Backdrop> all();

} // namespace pingxi::backdrops
