#pragma once

#include "app/art/Drawing.h"

#include <span>
#include <string_view>

namespace pingxi {
class GlyphSource;
}

namespace pingxi::story_end_art {

// The pictures of the last Pingxi missions, the cafe's sign and the bike
// stations, by the names the scenes and the content files use.
inline constexpr std::string_view photo_station_board = "photo_station_board";
inline constexpr std::string_view photo_guest_house = "photo_guest_house";
inline constexpr std::string_view photo_studio_loom = "photo_studio_loom";
inline constexpr std::string_view photo_mailbox = "photo_mailbox";
inline constexpr std::string_view photo_cafe_sign = "photo_cafe_sign";
// The cafe sign's letters, each on a plate: 160 x 160.
inline constexpr std::string_view sign_letter_z = "sign_letter_z";
inline constexpr std::string_view sign_letter_d = "sign_letter_d";
inline constexpr std::string_view sign_letter_a = "sign_letter_a";
inline constexpr std::string_view sign_letter_y = "sign_letter_y";
// The cafe's sign board behind the letters, dark and lit: 480 x 200.
inline constexpr std::string_view cafe_sign_board = "cafe_sign_board";
inline constexpr std::string_view cafe_sign_lit = "cafe_sign_lit";
// A bike station's marker on the map, 128 x 160 like the landmarks'.
inline constexpr std::string_view marker_bike = "marker_bike";

struct Piece {
    std::string_view name;
    int width;
    int height;
    Drawing (*draw)();
};
std::span<const Piece> all();
// The photograph of the board by the station's exit, its name lettered with `font`.
Drawing station_board(GlyphSource& font);

} // namespace pingxi::story_end_art
