#include "app/art/ArtBook.h"

#include "app/art/Drawing.h"
#include "app/art/icons.h"
#include "app/art/photographs.h"
#include "app/art/scenery.h"
#include "app/art/stages.h"
#include "app/art/targets.h"
#include "app/art/tiles.h"
#include "platform/render/glyph_source.h"
#include "platform/render/text_layout.h"

#include <cmath>
#include <utility>

namespace pingxi {

namespace {

// The lean of the handwriting, in x per pixel of height.
constexpr float hand_slant = 0.16f;
constexpr int hand_pixel_size = 64;
constexpr float hand_margin = 16.0f;

} // namespace

ArtBook::ArtBook(GlyphSource& hand) : hand_(hand)
{
    const std::pair<std::string_view, Drawing (*)()> pieces[] = {
        {clue_old_street, photographs::clue_old_street},
        {photo_lantern_over_rail, photographs::lantern_over_rail},
        {photo_lantern_by_platform, photographs::lantern_by_platform},
        {photo_water_pipe_wall, photographs::water_pipe_wall},
        {photo_locked, photographs::locked},
        {circuit_straight, tiles::circuit_straight},
        {circuit_corner, tiles::circuit_corner},
        {circuit_cross, tiles::circuit_cross},
        {usb_connector, tiles::usb_connector},
        {memory_chip, tiles::memory_chip},
        {pipe_straight, tiles::pipe_straight},
        {pipe_corner, tiles::pipe_corner},
        {pipe_source, tiles::pipe_source},
        {icon_map, icons::map},
        {icon_guide, icons::guide},
        {icon_camera, icons::camera},
        {icon_album, icons::album},
        {icon_bag, icons::bag},
        {marker_waiting, icons::marker_waiting},
        {marker_done, icons::marker_done},
        {tag_button_start, icons::tag_button_start},
        {tag_button_in_mission, icons::tag_button_in_mission},
        {tag_button_done_or_closed, icons::tag_button_done_or_closed},
    };
    for (const auto& [name, draw] : pieces)
        pictures_.emplace(std::string(name), draw().to_sprite(std::string(name)));
    for (const stages::Stage& stage : stages::all())
        pictures_.emplace(std::string(stage.name), stage.draw(stages::Look::changed).to_sprite(std::string(stage.name)));
    for (const targets::Target& target : targets::all())
        pictures_.emplace(targets::picture_name(target.name), target.draw().to_sprite(targets::picture_name(target.name)));
}

const Sprite* ArtBook::find(std::string_view name) const
{
    const auto found = pictures_.find(name);
    return found == pictures_.end() ? nullptr : &found->second;
}

std::vector<std::string_view> ArtBook::names() const
{
    std::vector<std::string_view> names;
    for (const auto& entry : pictures_)
        names.push_back(entry.first);
    return names;
}

const Sprite& ArtBook::handwriting(std::string_view words)
{
    if (const auto found = titles_.find(words); found != titles_.end())
        return found->second;
    float advance = 0.0f;
    for (char32_t codepoint : decode_utf8(words))
        advance += static_cast<float>(hand_.rasterize(codepoint, hand_pixel_size).advance);
    const float height = static_cast<float>(handwriting_height);
    const int width = static_cast<int>(std::ceil(advance + hand_slant * height + 2.0f * hand_margin));
    Drawing d(width, handwriting_height);
    const float line_top = (height - static_cast<float>(hand_.metrics(hand_pixel_size).line_height)) * 0.5f;
    d.handwrite(hand_, words, {hand_margin + hand_slant * height * 0.5f, line_top}, hand_pixel_size, scenery::palette::ink, hand_slant);
    const std::string name = "handwriting:" + std::string(words);
    return titles_.emplace(std::string(words), d.to_sprite(name)).first->second;
}

} // namespace pingxi
