#pragma once

#include "platform/ui/sprite.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pingxi {

class Drawing;
class GlyphSource;

// Every picture the game draws for itself, by name, kept for the book's
// life: the scenes and the content files refer to them by these names. Each
// is drawn on its first showing, so that start-up draws only what the first
// frame shows.
class ArtBook {
public:
    static constexpr std::string_view clue_old_street = "clue_old_street";
    static constexpr std::string_view photo_lantern_over_rail = "photo_lantern_over_rail";
    static constexpr std::string_view photo_lantern_by_platform = "photo_lantern_by_platform";
    static constexpr std::string_view photo_water_pipe_wall = "photo_water_pipe_wall";
    static constexpr std::string_view photo_lanterns_cafe_name = "photo_lanterns_cafe_name";
    static constexpr std::string_view photo_cafe_front = "photo_cafe_front";
    static constexpr std::string_view photo_locked = "photo_locked";
    // The find-the-difference puzzle's stages (app/art/stages.h holds their differences).
    static constexpr std::string_view stage_old_street = "stage_old_street";
    static constexpr std::string_view stage_jingtong_station = "stage_jingtong_station";
    static constexpr std::string_view stage_shifen_waterfall = "stage_shifen_waterfall";
    static constexpr std::string_view stage_jingan_bridge = "stage_jingan_bridge";
    static constexpr std::string_view stage_shifen_old_street = "stage_shifen_old_street";
    static constexpr std::string_view circuit_straight = "circuit_straight";
    static constexpr std::string_view circuit_corner = "circuit_corner";
    static constexpr std::string_view circuit_cross = "circuit_cross";
    static constexpr std::string_view usb_connector = "usb_connector";
    static constexpr std::string_view memory_chip = "memory_chip";
    static constexpr std::string_view pipe_straight = "pipe_straight";
    static constexpr std::string_view pipe_corner = "pipe_corner";
    static constexpr std::string_view pipe_source = "pipe_source";
    static constexpr std::string_view icon_map = "icon_map";
    static constexpr std::string_view icon_guide = "icon_guide";
    static constexpr std::string_view icon_nor = "icon_nor";
    static constexpr std::string_view icon_camera = "icon_camera";
    static constexpr std::string_view icon_album = "icon_album";
    static constexpr std::string_view icon_bag = "icon_bag";
    static constexpr std::string_view marker_waiting = "marker_waiting";
    static constexpr std::string_view marker_done = "marker_done";
    static constexpr std::string_view tag_button_start = "tag_button_start";
    static constexpr std::string_view tag_button_in_mission = "tag_button_in_mission";
    static constexpr std::string_view tag_button_done_or_closed = "tag_button_done_or_closed";

    // The height of a handwritten title; its width follows its words.
    static constexpr int handwriting_height = 96;

    // `hand` letters the handwritten titles; a brush-like face suits them best.
    explicit ArtBook(GlyphSource& hand);
    ArtBook(const ArtBook&) = delete;
    ArtBook& operator=(const ArtBook&) = delete;

    // Null for a name the book does not hold.
    const Sprite* find(std::string_view name) const;
    std::vector<std::string_view> names() const;

    // The words as a handwritten title, ink on a clear ground; measured on
    // the first ask and kept, so the same words give the same sprite.
    const Sprite& handwriting(std::string_view words);
    // A skylight puzzle lantern with a part of a character on it (app/art/lanterns.h).
    const Sprite& lantern(std::string_view part, std::string_view note = {});

private:
    void add(std::string_view name, int width, int height, std::function<Drawing()> draw);

    GlyphSource& hand_;
    // Nodes of a map stay where they are: widgets keep pointers to them.
    std::map<std::string, Sprite, std::less<>> pictures_;
    std::map<std::string, Sprite, std::less<>> titles_;
    std::map<std::string, Sprite, std::less<>> lanterns_;
};

} // namespace pingxi
