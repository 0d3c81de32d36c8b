// The bag, "Folder": the list of the items got, each opening the item's file
// with its puzzle. The list keeps the places the story's items have: the USB
// stick and the cafe's sign first, then the Pingxi missions' items from
// element 3 on.
#include "app/content/CollectionContent.h"
#include "app/art/ArtBook.h"
#include "app/scenes/map_scene_parts.h"
#include "app/scenes/typed_answer_files.h"
#include "app/scenes/ui_builder.h"
#include "collection/BagInventory.h"
#include "collection/Item.h"
#include "collection/ItemUI.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/ui/button.h"
#include "platform/world.h"

#include <string>
#include <string_view>

namespace pingxi {

namespace {

// Kept free for the title, the path and the close button. The list and the files share the
// remaining 1920 - 250 = 1670 units.
constexpr float header_height = 250.0f;
// The step from one entry's top to the next. The button itself is 16 lower, 134, which leaves the
// gap between entries.
constexpr float entry_height = 150.0f;

enum class Puzzle { none, usb, find_difference, water_pipe, skylight, cafe_building, station, guest_house, studio, mailbox, note };
struct Entry {
    const char* item;
    // Chooses the builder in build_bag_panel. A puzzle whose builder takes a photograph must have
    // one named in its row, because a null name passes the check there and the photograph is then
    // dereferenced.
    Puzzle puzzle;
    const char* photograph; // the one its puzzle earns, if any
    std::string_view picture; // shown beside the item's name
};
// The order decides the places in the bag: with all the content present, the first row gets index
// 1, the find-the-difference item 3, the mailbox 10 and the menu 11. A row put in between moves
// all those after it.
constexpr Entry entries[] = {
    {"Item01_USB", Puzzle::usb, nullptr, ArtBook::usb_connector},
    // Its puzzle is on the cafe's sign itself.
    {"Item02_RAvaCafe_Sign", Puzzle::none, nullptr, ArtBook::photo_lantern_by_platform},
    {"Item01_FindDifferent", Puzzle::find_difference, "Polaroid_01_PingXi", ArtBook::stage_old_street},
    {"Item02_WaterPipe", Puzzle::water_pipe, "Polaroid_02_PingXi", ArtBook::pipe_straight},
    {"Item03_SkyLight", Puzzle::skylight, "Polaroid_03_PingXi", ArtBook::photo_lanterns_cafe_name},
    {"Item04_CafeBuilding", Puzzle::cafe_building, "Polaroid_04_PingXi", ArtBook::photo_cafe_front},
    {"Item05_PingXiStation", Puzzle::station, "Polaroid_05_PingXi", "photo_station_board"},
    {"Item06_MingTong", Puzzle::guest_house, "Polaroid_06_PingXi", "photo_guest_house"},
    {"Item07_MeiYun", Puzzle::studio, "Polaroid_07_PingXi", "photo_studio_loom"},
    {"Item08_MailBox", Puzzle::mailbox, "Polaroid_08_PingXi", "photo_mailbox"},
    // Missions 5 to 8's items stand at 7 to 10, before the cafe's old menu,
    // mission 4's second item, has no place in the cloud save and comes after.
    {"Item04_CafeMenu", Puzzle::note, nullptr, ArtBook::photo_cafe_front},
};

// Builds one row of the list as a button, with an ItemUI that is given the item and the two texts
// for its name and date. The index must be the item's place in the bag's lists, since a click
// opens the file by that number.
SceneObject& add_entry(World& world, SceneObject& list, BagInventory& bag, Item& item, int index, const Sprite* picture)
{
    // Indices start at 1: entry 1 is 20 down, entry 2 is 170 and entry 11 is 1520, ending at 1654
    // of the 1670 available. A twelfth would start at the very bottom edge.
    const float down = 20.0f + entry_height * static_cast<float>(index - 1);
    // The index is captured by value, as each row needs its own, but the bag by reference, so it
    // must live as long as the button.
    Button& button = ui::button(world, "Entry " + item.ID, list, Place::top(down, {1000.0f, entry_height - 16.0f}), ui::palette::dusk, "",
        [&bag, index] { bag.OpenFile(index); });
    SceneObject& entry = button.object();
    auto& shown = entry.add_component<ItemUI>();
    shown.item = &item;
    constexpr float picture_side = entry_height - 40.0f;
    ui::picture(world, "Picture", entry, {.anchor = {0.0f, 0.5f}, .pivot = {0.0f, 0.5f}, .at = {20.0f, 0.0f}, .size = {picture_side, picture_side}},
        picture);
    // Clears the picture and its margins: 20 + 110 + 28 = 158.
    constexpr float text_left = 20.0f + picture_side + 28.0f;
    shown.Name = &ui::label(world, "Name", entry, {.anchor = {0.0f, 0.5f}, .pivot = {0.0f, 0.5f}, .at = {text_left, 16.0f}, .size = {560.0f, 64.0f}},
        std::nullopt, 46.0f, ui::palette::paper, Text::Alignment::middle_left);
    shown.Date = &ui::label(world, "Date", entry, {.anchor = {0.0f, 0.5f}, .pivot = {0.0f, 0.5f}, .at = {text_left, -40.0f}, .size = {560.0f, 48.0f}},
        std::nullopt, 32.0f, ui::palette::lantern_soft, Text::Alignment::middle_left);
    ui::label(world, "Open", entry, {.anchor = {1.0f, 0.5f}, .pivot = {1.0f, 0.5f}, .at = {-36.0f, 0.0f}, .size = {200.0f, 64.0f}},
        std::string("打開 >"), 38.0f, ui::palette::lantern);
    // Rows start hidden, whether or not the item has been got.
    entry.set_active(false);
    return entry;
}

} // namespace

// An unknown id is logged and comes back as null instead of stopping the build, so test the result
// before dereferencing it.
Item* scene_item(World& world, const SceneContext& context, const char* id)
{
    Item* item = context.collection->item(id);
    if (!item)
        world.log().error(std::string("the content has no item ") + id + "; the scene leaves it out");
    return item;
}

// Works as scene_item does, null result included, for the photographs.
Polaroid* scene_polaroid(World& world, const SceneContext& context, const char* id)
{
    Polaroid* photograph = context.collection->polaroid(id);
    if (!photograph)
        world.log().error(std::string("the content has no photograph ") + id + "; the scene leaves it out");
    return photograph;
}

// Builds the header, the list and the holder of the files, then walks the table once, adding to
// the bag's three lists in step. The order of creation matters: the rows need the list, and the
// puzzle files need the holder and its back button.
BagPanel build_bag_panel(World& world, const SceneContext& context)
{
    BagPanel panel;
    panel.root = &ui::canvas(world, "Folder", 20);
    SceneObject& root = *panel.root;
    ui::panel(world, "Backdrop", root, Place::fill(), {0.05f, 0.06f, 0.09f, 0.98f});
    auto& bag = root.add_component<BagInventory>();
    panel.bag = &bag;

    ui::label(world, "Title", root, Place::top(40.0f, {1000.0f, 90.0f}), std::string("背包"), 64.0f, ui::palette::lantern_soft,
        Text::Alignment::middle_left);
    bag.Path = &ui::label(world, "Path", root, Place::top(150.0f, {1000.0f, 64.0f}), std::string(">背包"), 36.0f, ui::palette::terminal,
        Text::Alignment::middle_left);
    // Gets no handler here; it is returned in the panel so that the caller can attach one.
    panel.close = &ui::button(world, "FolderClose", root, {.anchor = {1.0f, 1.0f}, .pivot = {1.0f, 1.0f}, .at = {-30.0f, -30.0f}, .size = {190.0f, 135.0f}},
        ui::palette::lantern, "關閉", nullptr);

    // Anchored to the bottom centre, so the height left over stays free at the top for the header.
    const Place below_header{.anchor = {0.5f, 0.0f}, .pivot = {0.5f, 0.0f}, .at = {0.0f, 0.0f}, .size = {1080.0f, 1920.0f - header_height}};
    bag.None = &ui::label(world, "None", root, Place::centre({0.0f, 100.0f}, {1000.0f, 200.0f}),
        std::string("背包裡還沒有東西。\n任務中拿到的物品會放在這裡。"), 44.0f, ui::palette::paper).object();
    SceneObject& list = ui::group(world, "Items", root, below_header);
    SceneObject& files = ui::group(world, "Files", root, below_header);
    // Fully opaque, unlike the bag's own backdrop at 0.98, so that nothing beneath shows through
    // an open file.
    ui::panel(world, "FileBackdrop", files, Place::fill(), {0.05f, 0.06f, 0.09f, 1.0f});
    Button& back = ui::button(world, "FileBack", files, {.anchor = {0.0f, 0.0f}, .pivot = {0.0f, 0.0f}, .at = {30.0f, 30.0f}, .size = {190.0f, 96.0f}},
        ui::palette::dusk, "< 返回", [&bag] { bag.ExitFile(); });

    // Element 0 stands for the bag itself: no item, the whole list as its object and the holder of
    // all files as its file. The items therefore count from 1, and code that reads Item has to
    // expect the null.
    bag.Item = {nullptr};
    bag.Item_Obj = {&list};
    bag.File_Obj = {&files};
    // What the puzzle builders share: they all build under the same holder and get the same back
    // button.
    const PuzzleFile file{world, context, files, back.object()};
    for (const Entry& entry : entries) {
        Item* item = scene_item(world, context, entry.item);
        Polaroid* photograph = entry.photograph ? scene_polaroid(world, context, entry.photograph) : nullptr;
        // Skips the row before anything is added, so the three lists stay equally long. Later
        // items then move up: without the water pipe at 4, the skylight takes 4 instead of 5.
        if (!item || (entry.photograph && !photograph))
            continue;
        // Read before the item is added, so the size is the index the item is about to get: 1 on
        // the first pass.
        const int index = static_cast<int>(bag.Item.size());
        bag.Item.push_back(item);
        bag.Item_Obj.push_back(&add_entry(world, list, bag, *item, index, context.art->find(entry.picture)));
        // Each case must add exactly one file object. A new puzzle without a case would leave
        // File_Obj one short, and the later entries would open the wrong files.
        switch (entry.puzzle) {
        case Puzzle::usb:
            bag.File_Obj.push_back(&build_usb_file(file, *item));
            break;
        case Puzzle::find_difference:
            bag.File_Obj.push_back(&build_find_difference_file(file, *item, *photograph));
            break;
        case Puzzle::water_pipe:
            bag.File_Obj.push_back(&build_water_pipe_file(file, *item, *photograph));
            break;
        case Puzzle::skylight:
            bag.File_Obj.push_back(&build_skylight_file(file, *item, *photograph));
            break;
        case Puzzle::cafe_building:
            bag.File_Obj.push_back(&build_cafe_building_file(file, *item, *photograph));
            break;
        case Puzzle::note:
            bag.File_Obj.push_back(&build_note_file(file, *item,
                "咖啡　四十元\n熱茶　二十元\n礦工便當　六十元\n\n背面是店長父親的鉛筆字：\n「出了平溪車站往左看，\n招牌上的地方，\n有人等著知道那封信的下落。」"));
            break;
        case Puzzle::station:
            bag.File_Obj.push_back(&build_station_file(file, *item, *photograph));
            break;
        case Puzzle::guest_house:
            bag.File_Obj.push_back(&build_guest_house_file(file, *item, *photograph));
            break;
        case Puzzle::studio:
            bag.File_Obj.push_back(&build_studio_file(file, *item, *photograph));
            break;
        case Puzzle::mailbox:
            bag.File_Obj.push_back(&build_mailbox_file(file, *item, *photograph));
            break;
        // With no puzzle to show, an empty hidden group still takes the place in File_Obj and
        // keeps the indices level.
        case Puzzle::none: {
            SceneObject& empty = ui::group(world, "File " + item->ID, files, Place::fill());
            empty.set_active(false);
            bag.File_Obj.push_back(&empty);
            break;
        }
        }
    }
    // The holder is hidden separately from the root, so showing the bag brings up the list without
    // a file over it.
    files.set_active(false);
    root.set_active(false);
    return panel;
}

} // namespace pingxi
