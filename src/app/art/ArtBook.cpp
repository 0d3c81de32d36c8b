/*
 * Builds the game's catalogue of pictures: the constructor enters each one under a name, with its
 * size and a function that draws it later. After that, find and names answer from this catalogue,
 * while handwriting and lantern make sprites on request and keep them in maps of their own, keyed
 * by their text. A drawing function ends in Drawing::rgba, whose pixels reach the sprite through
 * SpritePixels. The functions that letter text hold on to the glyph source given to the
 * constructor, so it must outlive the book.
 */
#include "app/art/ArtBook.h"

#include "app/art/Drawing.h"
#include "app/art/backdrops.h"
#include "app/art/cafe_model.h"
#include "app/art/icons.h"
#include "app/art/lanterns.h"
#include "app/art/photographs.h"
#include "app/art/scenery.h"
#include "app/art/stages.h"
#include "app/art/story_end_art.h"
#include "app/art/targets.h"
#include "app/art/tiles.h"
#include "platform/render/glyph_source.h"
#include "platform/render/text_layout.h"
#include "platform/utf8.h"

#include <cmath>
#include <utility>

namespace pingxi {

namespace {

// The lean of the handwriting, in x per pixel of height.
constexpr float hand_slant = 0.16f;
// Titles are measured at this size and drawn at it too; with two different sizes the words would
// not fit the width worked out for them.
constexpr int hand_pixel_size = 64;
// Clear pixels at each end of a title, which also give the turned first and last letters some
// room.
constexpr float hand_margin = 16.0f;

} // namespace

ArtBook::ArtBook(GlyphSource& hand) : hand_(hand)
{
    // The size stands beside the function because the sprite is made before its picture is drawn.
    // It must agree with the Drawing the function returns, since rgba() hands over a bare run of
    // pixels without a width. A plain function pointer carries no state, so the pictures that need
    // the glyph source are added further down.
    const struct Piece {
        std::string_view name;
        int width;
        int height;
        Drawing (*draw)();
    } pieces[] = {
        {clue_old_street, photographs::width, photographs::height, photographs::clue_old_street},
        {photo_lantern_over_rail, photographs::width, photographs::height, photographs::lantern_over_rail},
        {photo_lantern_by_platform, photographs::width, photographs::height, photographs::lantern_by_platform},
        {photo_water_pipe_wall, photographs::width, photographs::height, photographs::water_pipe_wall},
        {photo_cafe_front, photographs::width, photographs::height, cafe_model::front_photo},
        {photo_locked, photographs::width, photographs::height, photographs::locked},
        {circuit_straight, tiles::size, tiles::size, tiles::circuit_straight},
        {circuit_corner, tiles::size, tiles::size, tiles::circuit_corner},
        {circuit_cross, tiles::size, tiles::size, tiles::circuit_cross},
        {usb_connector, tiles::usb_width, tiles::usb_height, tiles::usb_connector},
        {memory_chip, tiles::chip_width, tiles::chip_height, tiles::memory_chip},
        {pipe_straight, tiles::size, tiles::size, tiles::pipe_straight},
        {pipe_corner, tiles::size, tiles::size, tiles::pipe_corner},
        {pipe_source, tiles::size, tiles::size, tiles::pipe_source},
        {icon_map, icons::badge_size, icons::badge_size, icons::map},
        {icon_guide, icons::badge_size, icons::badge_size, icons::guide},
        {icon_nor, icons::badge_size, icons::badge_size, icons::nor},
        {icon_camera, icons::badge_size, icons::badge_size, icons::camera},
        {icon_album, icons::badge_size, icons::badge_size, icons::album},
        {icon_bag, icons::badge_size, icons::badge_size, icons::bag},
        {marker_waiting, icons::marker_width, icons::marker_height, icons::marker_waiting},
        {marker_done, icons::marker_width, icons::marker_height, icons::marker_done},
        {tag_button_start, icons::button_width, icons::button_height, icons::tag_button_start},
        {tag_button_in_mission, icons::button_width, icons::button_height, icons::tag_button_in_mission},
        {tag_button_done_or_closed, icons::button_width, icons::button_height, icons::tag_button_done_or_closed},
    };
    for (const Piece& piece : pieces)
        add(piece.name, piece.width, piece.height, piece.draw);
    for (const story_end_art::Piece& piece : story_end_art::all())
        add(piece.name, piece.width, piece.height, piece.draw);
    add(photo_lanterns_cafe_name, photographs::width, photographs::height, [this] { return lanterns::cafe_name_photo(hand_); });
    add(story_end_art::photo_station_board, photographs::width, photographs::height, [this] { return story_end_art::station_board(hand_); });
    for (const backdrops::Backdrop& backdrop : backdrops::all())
        add(backdrop.name, backdrops::width, backdrops::height, backdrop.draw);
    // A stage's function has to be told which look to draw, so it is wrapped with the changed look
    // fixed in place.
    for (const stages::Stage& stage : stages::all())
        add(stage.name, stages::width, stages::height, [draw = stage.draw] { return draw(stages::Look::changed); });
    // Targets are entered under what picture_name returns for them, so a lookup must build its
    // name the same way.
    for (const targets::Target& target : targets::all())
        add(targets::picture_name(target.name), targets::width, targets::height, target.draw);
}

void ArtBook::add(std::string_view name, int width, int height, std::function<Drawing()> draw)
{
    // The Drawing lasts for this call alone; its pixels are flattened and the canvas is released.
    SpritePixels pixels([draw = std::move(draw)] { return draw().rgba(); });
    // emplace leaves an existing entry as it is, so a name added twice keeps its first picture.
    pictures_.emplace(std::string(name), Sprite{std::string(name), width, height, std::move(pixels)});
}

const Sprite* ArtBook::find(std::string_view name) const
{
    const auto found = pictures_.find(name);
    return found == pictures_.end() ? nullptr : &found->second;
}

std::vector<std::string_view> ArtBook::names() const
{
    // The views point into the map's keys, so they last as long as the book. They come in sorted
    // order, without titles and lanterns.
    std::vector<std::string_view> names;
    for (const auto& entry : pictures_)
        names.push_back(entry.first);
    return names;
}

const Sprite& ArtBook::handwriting(std::string_view words)
{
    if (const auto found = titles_.find(words); found != titles_.end())
        return found->second;
    // Drawing::handwrite moves its pen by these same advances, so their sum is the length of the
    // written line.
    float advance = 0.0f;
    for (char32_t codepoint : utf8::decode(words))
        advance += static_cast<float>(hand_.rasterize(codepoint, hand_pixel_size).advance);
    const float height = static_cast<float>(handwriting_height);
    // The lean needs extra width in proportion to the height. An advance of 200 gives 200 + 15.36
    // + 32, rounded up to 248; empty words still give 48.
    const int width = static_cast<int>(std::ceil(advance + hand_slant * height + 2.0f * hand_margin));
    // The words are copied because the caller's view may be gone by the time the title is drawn.
    SpritePixels pixels([&hand = hand_, words = std::string(words), width, height] {
        Drawing d(width, handwriting_height);
        const float line_top = (height - static_cast<float>(hand.metrics(hand_pixel_size).line_height)) * 0.5f;
        // The lean pushes strokes right above the baseline and left below it, so the pen starts
        // half the extra width in from the margin, at 23.68.
        d.handwrite(hand, words, {hand_margin + hand_slant * height * 0.5f, line_top}, hand_pixel_size, scenery::palette::ink, hand_slant);
        return d.rgba();
    });
    Sprite title{"handwriting:" + std::string(words), width, handwriting_height, std::move(pixels)};
    return titles_.emplace(std::string(words), std::move(title)).first->second;
}

const Sprite& ArtBook::lantern(std::string_view part, std::string_view note)
{
    // Both texts make up the key, so the same part with another note is a sprite of its own.
    const std::string key = std::string(part) + "/" + std::string(note);
    if (const auto found = lanterns_.find(key); found != lanterns_.end())
        return found->second;
    SpritePixels pixels([&hand = hand_, part = std::string(part), note = std::string(note)] {
        return lanterns::sky_lantern(hand, part, note).rgba();
    });
    Sprite sprite{"lantern:" + key, lanterns::width, lanterns::height, std::move(pixels)};
    return lanterns_.emplace(key, std::move(sprite)).first->second;
}

} // namespace pingxi
