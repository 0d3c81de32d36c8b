/*
 * Loads items.json and polaroids.json through CollectionContent and checks what comes back:
 * entries as assets, or a null result with an error that names the file at fault. The first test
 * reads the shipped files, the others write their own into a temporary folder. Pictures are
 * compared by address, because a loaded polaroid points at sprites held by the art book, which
 * must therefore outlive the content. One book is shared by the suite, while the folder is new for
 * each test.
 */
#include "app/art/ArtBook.h"
#include "app/content/CollectionContent.h"
#include "app/content/ContentCatalogue.h"
#include "art_box_glyphs.h"
#include "state/ProgressKeys.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace pingxi {
namespace {

class CollectionContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { art = new ArtBook(font); }
    static void TearDownTestSuite()
    {
        delete art;
        art = nullptr;
    }

    void write(std::string_view file, const std::string& text)
    {
        // Binary mode keeps line breaks as given, and truncating lets the fault cases write the
        // same file again and again.
        std::ofstream(dir / file, std::ios::binary | std::ios::trunc) << text;
    }

    static inline testing::BoxGlyphs font;
    static inline ArtBook* art = nullptr;
    testing::TempDir dir;
};

TEST_F(CollectionContentTest, ShippedFilesHoldEveryAssetTheStoryUses)
{
    std::string error;
    auto content = CollectionContent::load(std::filesystem::path(PINGXI_SOURCE_DIR) / "content", *art, error);
    ASSERT_TRUE(content) << error;
    // The catalogue lists the IDs the story uses, so an entry dropped from the file fails with the
    // name of its user.
    for (const auto& use : ContentCatalogue::items()) {
        SCOPED_TRACE(use.ID);
        const Item* item = content->item(use.ID);
        ASSERT_NE(item, nullptr) << use.user;
        EXPECT_FALSE(item->Get);
    }
    for (const auto& use : ContentCatalogue::polaroids()) {
        SCOPED_TRACE(use.ID);
        const Polaroid* polaroid = content->polaroid(use.ID);
        ASSERT_NE(polaroid, nullptr) << use.user;
        EXPECT_EQ(polaroid->LockPhoto, art->find(ArtBook::photo_locked));
        // Fails if an entry names the locked picture for both, since the two states would then
        // look the same.
        EXPECT_NE(polaroid->Photo, polaroid->LockPhoto);
        EXPECT_EQ(polaroid->HandWrite->height, ArtBook::handwriting_height);
        EXPECT_NE(polaroid->Story.find('\n'), std::string::npos) << "a story of several lines";
    }
    EXPECT_NE(content->polaroid(ProgressKeys::PolaroidPingXi(1)), nullptr) << "the cloud save mirrors this key";
    EXPECT_NE(content->polaroid(ProgressKeys::PolaroidPingXi(2)), nullptr);
    EXPECT_EQ(content->polaroid("Polaroid_Tutorial")->Photo, art->find(ArtBook::photo_lantern_over_rail));
}

TEST_F(CollectionContentTest, EntriesBecomeAssetsThatStayPut)
{
    write("items.json", R"([{"ID":"A","Name":"信","Date":"2024.02.24","FileType":"letter"},
                            {"ID":"B","Name":"圖","Date":"2024.02.25","FileType":"drawing"}])");
    write("polaroids.json", R"([{"ID":"P","Photo":"photo_water_pipe_wall","LockPhoto":"photo_locked",
                                 "HandWrite":"水管","Story":"一\n二"}])");
    std::string error;
    auto content = CollectionContent::load(dir.path(), *art, error);
    ASSERT_TRUE(content) << error;
    ASSERT_EQ(content->items().size(), 2u);
    const Item* b = content->item("B");
    // Lookup gives the address of the stored element, not of a copy, so the pointer can be held
    // while the content lives.
    ASSERT_EQ(b, &content->items()[1]);
    EXPECT_EQ(b->Name, "圖");
    EXPECT_EQ(b->Date, "2024.02.25");
    EXPECT_EQ(b->FileType, "drawing");
    EXPECT_EQ(content->item("C"), nullptr);
    const Polaroid* p = content->polaroid("P");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Photo, art->find(ArtBook::photo_water_pipe_wall));
    // The book hands out the same sprite for the same words, so asking again gives the address the
    // loader stored.
    EXPECT_EQ(p->HandWrite, &art->handwriting("水管"));
    EXPECT_EQ(p->Story, "一\n二");
    // "A" is the ID of an item: items and polaroids are looked up apart.
    EXPECT_EQ(content->polaroid("A"), nullptr);
}

TEST_F(CollectionContentTest, FaultsNameTheFileAndTheEntry)
{
    const std::string good_items = R"([{"ID":"A","Name":"n","Date":"d","FileType":"f"}])";
    const std::string good_polaroids = R"([{"ID":"P","Photo":"photo_locked","LockPhoto":"photo_locked","HandWrite":"字","Story":"s"}])";
    struct Case {
        const char* items;
        const char* polaroids;
        std::string_view file;
        std::string error;
    };
    // A null stands for the valid file, except in the first case, where both are null and
    // items.json is left out. An empty string is not null and writes an empty file, which is not
    // valid JSON. Entries are numbered from 1 in the messages, with the ID in brackets once it is
    // known.
    const Case cases[] = {
        {nullptr, nullptr, "items.json", "cannot be read"},
        {"[{\"ID\":", nullptr, "items.json", "is not valid JSON"},
        {"{\"ID\":\"A\"}", nullptr, "items.json", "must hold an array of entries"},
        {R"([{"ID":"A","Name":"n","Date":"d","FileType":"f"}, 3])", nullptr, "items.json", "entry 2 is not an object"},
        {R"([{"Name":"n","Date":"d","FileType":"f"}])", nullptr, "items.json", "entry 1: \"ID\" must be a non-empty text"},
        {R"([{"ID":"","Name":"n","Date":"d","FileType":"f"}])", nullptr, "items.json", "entry 1: \"ID\" must be a non-empty text"},
        {R"([{"ID":"A","Name":"n","Date":"d","FileType":"f"},{"ID":"A","Name":"m","Date":"d","FileType":"f"}])", nullptr,
            "items.json", "entry 2 (A): the ID is also that of entry 1"},
        {R"([{"ID":"A","Nmae":"n","Date":"d","FileType":"f"}])", nullptr, "items.json", "entry 1 (A): unknown field \"Nmae\""},
        {R"([{"ID":"A","Name":"n","FileType":"f"}])", nullptr, "items.json", "entry 1 (A): \"Date\" is missing"},
        {R"([{"ID":"A","Name":"n","Date":20240224,"FileType":"f"}])", nullptr, "items.json",
            "entry 1 (A): \"Date\" must be a non-empty text"},
        {nullptr, "", "polaroids.json", "is not valid JSON"},
        {nullptr, R"([{"ID":"P","Photo":"photo_lost","LockPhoto":"photo_locked","HandWrite":"字","Story":"s"}])", "polaroids.json",
            "entry 1 (P): \"Photo\" names no picture of the art book: \"photo_lost\""},
        {nullptr, R"([{"ID":"P","Photo":"photo_locked","LockPhoto":"photo_locked","HandWrite":"","Story":"s"}])", "polaroids.json",
            "entry 1 (P): \"HandWrite\" must be a non-empty text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // Removed on each pass, so the case with two nulls finds no items.json whatever its place
        // in the table.
        std::filesystem::remove(dir / "items.json");
        if (c.items || c.polaroids)
            write("items.json", c.items ? c.items : good_items);
        // Valid polaroids go beside a spoiled items file, so the error can come from one file
        // alone.
        write("polaroids.json", c.polaroids ? c.polaroids : good_polaroids);
        std::string error;
        EXPECT_EQ(CollectionContent::load(dir.path(), *art, error), nullptr);
        EXPECT_EQ(error, (dir / c.file).string() + ": " + c.error);
    }
}

} // namespace
} // namespace pingxi
