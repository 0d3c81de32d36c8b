// The file of an item without a puzzle: what is written on it, on paper.
#include "app/scenes/map_scene_parts.h"
#include "app/scenes/ui_builder.h"
#include "collection/Item.h"
#include "platform/scene_object.h"
#include "platform/ui/image.h"
#include "platform/world.h"

#include <string>

namespace pingxi {

// Builds the whole file under file.files and leaves its panel inactive, so the caller receives a
// finished but hidden page. The text goes straight into a std::string and must therefore not be
// null; an empty one leaves paper that carries just the item's name.
SceneObject& build_note_file(const PuzzleFile& file, Item& item, const char* text)
{
    World& world = file.world;
    SceneObject& panel = ui::group(world, "File " + item.ID, file.files, Place::fill());
    Image& paper = ui::panel(world, "Paper", panel, Place::centre({0.0f, 120.0f}, {900.0f, 1100.0f}), ui::palette::paper);
    ui::label(world, "Name", paper.object(), Place::top(60.0f, {800.0f, 90.0f}), item.Name, 56.0f, ui::palette::ink);
    ui::label(world, "Text", paper.object(), Place::top(200.0f, {780.0f, 800.0f}), std::string(text), 42.0f, ui::palette::ink,
        Text::Alignment::upper_left);
    panel.set_active(false);
    return panel;
}

} // namespace pingxi
