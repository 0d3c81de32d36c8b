/*
 * Checks the bag panel: which item entries are listed, when the empty notice shows, and how a file
 * view opens and closes. Stored keys become Get flags when the bag starts, and each showing of the
 * panel turns those flags into visible entries. Opening a file swaps the list for the file view
 * and adds the item's name to the path line; closing it undoes both. The fixture wires up the
 * scene with the panel hidden, so tests set keys and flags first and then call show_bag.
 */
#include "collection/BagInventory.h"

#include "collection/Item.h"
#include "collection/ItemUI.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/ui/text.h"
#include "state/ProgressKeys.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace pingxi {
namespace {

using testing::SceneHarness;

// Element 0 stands for the views themselves and not for an item, so the real items are 1 to 10.
constexpr int list_length = 11;

// Returns its argument so that a member initialiser can create an object and hide it in one
// expression.
SceneObject& hidden(SceneObject& object)
{
    object.set_active(false);
    return object;
}

// The bag panel as the map scene holds it: hidden until a sequence shows it,
// a list view with the empty notice and one entry per item, a file view with
// one panel per item, and the path line. Each entry writes its item's texts.
struct BagInventoryTest : ::testing::Test {
    BagInventoryTest()
    {
        SceneObject& list = h.world().create("List", &panel);
        SceneObject& files = h.world().create("File", &panel);
        files.set_active(false);
        bag.None = &h.world().create("None", &list);
        path.set_text("Bag");
        bag.Path = &path;
        for (int i = 0; i < list_length; ++i) {
            // The modulo keeps the month to one digit after the literal 0: item 9 gives 01 and
            // item 10 gives 02.
            items[i] = {"Item" + std::to_string(i), "物品" + std::to_string(i),
                        "2024/0" + std::to_string(i % 9 + 1) + "/15", "folder", false};
            bag.Item.push_back(&items[i]);
            // Slot 0 of both lists holds the container, the list view or the file view. Hiding
            // Item_Obj[0] thus hides the whole list with its entries and the notice.
            SceneObject& entry = i == 0 ? list : h.world().create("Entry" + std::to_string(i), &list);
            SceneObject& file = i == 0 ? files : h.world().create("File" + std::to_string(i), &files);
            if (i > 0) {
                auto& ui = entry.add_component<ItemUI>();
                ui.item = &items[i];
                ui.Name = &entry.add_component<Text>();
                ui.Date = &h.world().create("Date", &entry).add_component<Text>();
                file.set_active(false);
            }
            bag.Item_Obj.push_back(&entry);
            bag.File_Obj.push_back(&file);
        }
    }

    // Two steps matter here. Activating the panel refreshes the entries from the flags in memory;
    // the frame then runs the start, which loads the flags from the keys.
    void show_bag()
    {
        panel.set_active(true);
        h.frame();
    }

    void got_key(int i, int value) { h.prefs().set_int(ProgressKeys::ItemGot(items[i].ID), value); }
    bool entry_shown(int i) const { return bag.Item_Obj[i]->active_self(); }
    bool file_shown(int i) const { return bag.File_Obj[i]->active_self(); }
    bool list_view_shown() const { return bag.Item_Obj[0]->active_self(); }
    bool notice_shown() const { return bag.None->active_self(); }
    Text& entry_name(int i) const { return *bag.Item_Obj[i]->get_component<Text>(); }
    // The date sits on a child of the entry, found by name, whereas the name text is on the entry
    // itself.
    Text& entry_date(int i) const { return *bag.Item_Obj[i]->find_child("Date")->get_component<Text>(); }

    SceneHarness h;
    std::array<Item, list_length> items;
    // Hidden before the bag component is added, so the first showing comes after the constructor
    // has filled the bag's lists.
    SceneObject& panel = hidden(h.world().create("Folder"));
    BagInventory& bag = panel.add_component<BagInventory>();
    Text& path = h.world().create("Path", &panel).add_component<Text>();
};

TEST_F(BagInventoryTest, EmptyBagShowsOnlyTheNotice)
{
    show_bag();
    EXPECT_TRUE(notice_shown());
    EXPECT_TRUE(list_view_shown());
    for (int i = 1; i < list_length; ++i)
        EXPECT_FALSE(entry_shown(i)) << i;
}

TEST_F(BagInventoryTest, StartLoadsTheGotFlagsFromTheKeysFromElementOne)
{
    got_key(0, 1);
    got_key(3, 1);
    got_key(10, 1);
    got_key(5, 2); // only 1 means got
    show_bag();

    for (int i = 1; i < list_length; ++i) {
        bool got = i == 3 || i == 10;
        EXPECT_EQ(items[i].Get, got) << i;
        EXPECT_EQ(entry_shown(i), got) << i;
    }
    // Its key was set to 1 above, yet the flag stays false, because loading begins at element 1.
    EXPECT_FALSE(items[0].Get);
    EXPECT_TRUE(list_view_shown());
    EXPECT_FALSE(notice_shown());
}

TEST_F(BagInventoryTest, EntriesShowTheirItemsNameAndDate)
{
    items[4].Name = "USB隨身碟";
    items[4].Date = "2024/03/15";
    got_key(4, 1);
    show_bag();
    EXPECT_EQ(entry_name(4).text(), "USB隨身碟");
    EXPECT_EQ(entry_date(4).text(), "2024/03/15");
    EXPECT_EQ(entry_name(7).text(), "") << "an entry never shown has not started";
}

TEST_F(BagInventoryTest, ItemGivenWhileTheBagIsHiddenAppearsWhenItIsShownAgain)
{
    show_bag();
    panel.set_active(false);
    // A giver sets the flag with the key; after its start the bag trusts the flag.
    items[6].Get = true;
    got_key(6, 1);
    got_key(8, 1);
    panel.set_active(true);

    // No frame has run since the panel was activated: showing it refreshes the entries at once.
    // Item 6 has its flag set and appears; item 8 has just a key, which is not read again after
    // the start.
    EXPECT_TRUE(entry_shown(6));
    EXPECT_FALSE(entry_shown(8));
    EXPECT_FALSE(notice_shown());
}

TEST_F(BagInventoryTest, NoticeStaysHiddenOnceAnItemWasSeen)
{
    // The first showing comes before start, from the flags in memory; the
    // start that follows finds no key and takes the flag back.
    items[2].Get = true;
    panel.set_active(true);
    EXPECT_TRUE(entry_shown(2));
    h.frame();
    EXPECT_FALSE(items[2].Get);
    EXPECT_FALSE(entry_shown(2));
    // The start took item 2 away and the bag is empty again, but the notice was hidden at the
    // first showing and is not brought back.
    EXPECT_FALSE(notice_shown());
}

TEST_F(BagInventoryTest, OpenFileShowsTheFileAndExitFileRestoresTheList)
{
    got_key(3, 1);
    show_bag();

    bag.OpenFile(3);
    EXPECT_EQ(path.text(), "Bag/物品3");
    EXPECT_FALSE(list_view_shown());
    // File 0 is the container of the file panels. File 3 could not be seen without it, so both
    // have to be switched on.
    EXPECT_TRUE(file_shown(0));
    EXPECT_TRUE(file_shown(3));
    EXPECT_EQ(bag.open_file(), 3);

    bag.ExitFile();
    EXPECT_EQ(path.text(), "Bag");
    EXPECT_TRUE(list_view_shown());
    EXPECT_FALSE(file_shown(0));
    EXPECT_FALSE(file_shown(3));
    // Zero means that no file is open; it can serve as such because element 0 is not an item.
    EXPECT_EQ(bag.open_file(), 0);
}

TEST_F(BagInventoryTest, ExitFileRemovesEveryOccurrenceOfTheItemsSegment)
{
    show_bag();
    path.set_text("Bag/物品3/x/物品3");
    // Opening adds one more segment, giving "Bag/物品3/x/物品3/物品3". The exit strips all three, each
    // with its slash, and leaves "Bag/x".
    bag.OpenFile(3);
    bag.ExitFile();
    EXPECT_EQ(path.text(), "Bag/x");
}

TEST_F(BagInventoryTest, SecondFileOpensBesideTheFirstAndExitClosesOnlyTheSecond)
{
    show_bag();
    bag.OpenFile(3);
    bag.OpenFile(5);
    EXPECT_EQ(path.text(), "Bag/物品3/物品5");
    EXPECT_TRUE(file_shown(3));
    EXPECT_TRUE(file_shown(5));

    bag.ExitFile();
    EXPECT_EQ(path.text(), "Bag/物品3");
    EXPECT_TRUE(file_shown(3));
    EXPECT_FALSE(file_shown(5));
    // A single index is kept for the open file. Opening 5 replaced 3 there, so the exit closes
    // panel 5 and resets the index, while panel 3 and its path segment remain.
    EXPECT_EQ(bag.open_file(), 0);
}

TEST_F(BagInventoryTest, OpenFileOutsideTheListChangesNothing)
{
    show_bag();
    // The refusals are tried both with no file open and with file 4 open, since a bad index must
    // disturb neither state.
    for (int open : {0, 4}) {
        if (open)
            bag.OpenFile(open);
        const auto path_before = path.text();
        // The values lie around the valid range 1 to 10: the reserved 0, a negative, the first
        // index past the end, and one far beyond it.
        for (int a : {0, -1, list_length, 1000}) {
            SCOPED_TRACE(::testing::Message() << "open " << open << ", OpenFile(" << a << ")");
            // Emptied before each call so that the message found below belongs to this index.
            h.log().clear();
            bag.OpenFile(a);
            EXPECT_EQ(path.text(), path_before);
            EXPECT_EQ(bag.open_file(), open);
            EXPECT_EQ(list_view_shown(), open == 0);
            EXPECT_EQ(file_shown(0), open != 0);
            EXPECT_TRUE(h.log().contains("no item " + std::to_string(a)));
        }
    }
}

TEST_F(BagInventoryTest, ExitFileWithNoFileOpenChangesNothing)
{
    show_bag();
    // What the unguarded exit would strip: element 0's name.
    path.set_text("Bag/物品0");
    // With the path above, this builds the very state an exit with index 0 would alter: it would
    // strip the name, hide the file view and show the list.
    bag.File_Obj[0]->set_active(true);
    bag.Item_Obj[0]->set_active(false);

    bag.ExitFile();
    EXPECT_EQ(path.text(), "Bag/物品0");
    EXPECT_TRUE(file_shown(0));
    EXPECT_FALSE(list_view_shown());
}

TEST_F(BagInventoryTest, PathLineWithNoTextGetsTheItemsSegment)
{
    show_bag();
    path.set_text(std::nullopt);
    bag.OpenFile(2);
    // A path line holding no text counts as empty, so the segment is added with its slash and can
    // be removed again.
    EXPECT_EQ(path.text(), "/物品2");
    bag.ExitFile();
    EXPECT_EQ(path.text(), "");
}

} // namespace
} // namespace pingxi
