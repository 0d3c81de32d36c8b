/*
 * Drives LoadGoogle through the harness's table service: which tables it asks for, how it repeats
 * unanswered requests, and how the arrived text is read back cell by cell. Most tests call arrive,
 * which queues a response and runs a frame to deliver it, and then look at the static table
 * handles or at Read and ReadAnswer. Read without a table name depends on the two area components
 * the fixture hands to the loader, so tests switch those on and off. The handles belong to the
 * running session, not to the fixture's loader object.
 */
#include "state/LoadGoogle.h"

#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

namespace pingxi {
namespace {

using testing::SceneHarness;

// Takes the place of the two area controllers: the tests need nothing from them but the enabled
// flag.
class Switchable : public Component {};

struct LoadGoogleTest : ::testing::Test {
    SceneHarness h;
    SceneObject& holder = h.world().create("LoadGoogle");
    Switchable& tandro = holder.add_component<Switchable>();
    Switchable& tandro_pingxi = holder.add_component<Switchable>();
    // Must stay below holder and the two switchables: members are initialised in the order of
    // declaration, and add_loader uses all three.
    LoadGoogle& loader = add_loader();

    LoadGoogle& add_loader()
    {
        auto& added = holder.add_component<LoadGoogle>();
        added.Tandro = &tandro;
        added.Tandro_PingXi = &tandro_pingxi;
        return added;
    }

    void arrive(QueryKind kind, std::string table, std::string payload)
    {
        h.tables().respond(kind, std::move(table), std::move(payload));
        h.frame();
    }
};

TEST_F(LoadGoogleTest, AsksForTheContentTablesInOrderWhenEnabled)
{
    // No frame has run yet, so the requests are made while the component is being added. The
    // assertion stops the test before the loop could index past a shorter list.
    ASSERT_EQ(h.tables().requests.size(), 5u);
    const char* names[] = {"NorTalk", "NorTalk_PingXi", "NorAnswer", "Shop", "Objective"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(h.tables().requests[i].kind, QueryKind::get_table);
        EXPECT_EQ(h.tables().requests[i].table, names[i]);
    }
}

TEST_F(LoadGoogleTest, ATableThatHasNotArrivedIsAskedForAgainWithLongerWaits)
{
    auto asked_for = [this](const std::string& table) {
        return std::count_if(h.tables().requests.begin(), h.tables().requests.end(),
            [&](const auto& request) { return request.table == table; });
    };
    arrive(QueryKind::get_table, "Shop", "[]");
    // Waits of 2, 4, 8, 16, 32 s, then a minute each, counted from the first ask.
    const float started = static_cast<float>(h.world().time()) - h.frame_time;
    // These are running sums of the waits: 2, then 2 + 4 = 6, 6 + 8 = 14, 14 + 16 = 30, 30 + 32 =
    // 62, and from there 60 more each time.
    const float asks_at[] = {2.0f, 6.0f, 14.0f, 30.0f, 62.0f, 122.0f, 182.0f};
    // Turns a moment counted from the first ask into the duration run_for needs, so the small
    // overshoots of single frames do not add up over three minutes.
    auto run_until = [&](float at) { h.run_for(started + at - static_cast<float>(h.world().time()), 0.125f); };
    long asked = 1;
    // Each ask is bracketed by a quarter second on either side, two of the 0.125 s frames. For the
    // first, one request is on record at 1.75 s and two at 2.25 s.
    for (float at : asks_at) {
        SCOPED_TRACE(at);
        run_until(at - 0.25f);
        EXPECT_EQ(asked_for("NorTalk"), asked);
        run_until(at + 0.25f);
        EXPECT_EQ(asked_for("NorTalk"), ++asked);
    }
    EXPECT_EQ(asked_for("Shop"), 1) << "a table that has arrived is not asked for again";

    for (const char* table : {"NorTalk", "NorTalk_PingXi", "NorAnswer", "Objective"})
        arrive(QueryKind::get_table, table, "[]");
    const std::size_t requests = h.tables().requests.size();
    // Longer than two of the one-minute waits, so a repeat still pending for one of the tables
    // would show up here.
    h.run_for(130.0f, 0.5f);
    EXPECT_EQ(h.tables().requests.size(), requests);
}

TEST_F(LoadGoogleTest, EachResponseFillsOnlyItsOwnTable)
{
    EXPECT_FALSE(LoadGoogle::NorContent);
    arrive(QueryKind::get_table, "Shop", R"([["茶行",1]])");
    EXPECT_TRUE(LoadGoogle::ShopState);
    EXPECT_FALSE(LoadGoogle::NorContent);
    arrive(QueryKind::get_table, "NorTalk", R"([["a","b"]])");
    EXPECT_TRUE(LoadGoogle::NorContent);
    EXPECT_FALSE(LoadGoogle::AnswerContent);
    EXPECT_EQ(LoadGoogle::ShopState->payload(), R"([["茶行",1]])");

    // Other tables and other query kinds change nothing.
    arrive(QueryKind::get_table, "Account", R"([["x","y"]])");
    arrive(QueryKind::get_objects, "NorTalk", R"([["changed"]])");
    EXPECT_EQ(LoadGoogle::NorContent->payload(), R"([["a","b"]])");
    // A later response replaces the text.
    arrive(QueryKind::get_table, "NorTalk", R"([["new"]])");
    EXPECT_EQ(LoadGoogle::NorContent->payload(), R"([["new"]])");
}

// Each run of the game has tables of its own: a second run started while
// the first goes on asks for and reads its own, and when it ends the first
// reads what it had.
TEST_F(LoadGoogleTest, ANewSessionStartsWithNoTablesAndTheOldOneKeepsItsOwn)
{
    arrive(QueryKind::get_table, "NorTalk", R"([["first"]])");
    {
        // While this harness lives, the static handles show its tables. The inner block ends its
        // life, and the checks below need that to see the first session's text again.
        SceneHarness second;
        EXPECT_FALSE(LoadGoogle::NorContent) << "a new session has not had the first one's table";
        SceneObject& other = second.world().create("LoadGoogle");
        other.add_component<LoadGoogle>();
        second.tables().respond(QueryKind::get_table, "NorTalk", R"([["second"]])");
        second.frame();
        ASSERT_TRUE(LoadGoogle::NorContent);
        EXPECT_EQ(LoadGoogle::NorContent->payload(), R"([["second"]])");
    }
    ASSERT_TRUE(LoadGoogle::NorContent);
    EXPECT_EQ(LoadGoogle::NorContent->payload(), R"([["first"]])");
    // Reads through the fixture's own loader, which must also be back on the first session's
    // table.
    EXPECT_EQ(loader.Read(LoadGoogle::NorTalkTable, 0, 0), "first");
}

TEST_F(LoadGoogleTest, ReadTakesTheStoryTableOfTheAreaThatIsOn)
{
    arrive(QueryKind::get_table, "NorTalk", R"([["0"],["main-label","主線一"]])");
    arrive(QueryKind::get_table, "NorTalk_PingXi", R"([["0"],["pingxi-label","平溪一"]])");
    EXPECT_EQ(loader.Read(1, 1), "主線一") << "both on: the main area wins";
    // Only the enabled flag changes and no frame runs, so Read has to look at the flag at each
    // call instead of remembering the area.
    tandro.set_enabled(false);
    EXPECT_EQ(loader.Read(1, 1), "平溪一");
    tandro_pingxi.set_enabled(false);
    EXPECT_EQ(loader.Read(1, 1), std::nullopt) << "neither on: no text";
}

TEST_F(LoadGoogleTest, ReadByNameTakesThatTableWhicheverAreaIsOn)
{
    arrive(QueryKind::get_table, "NorTalk", R"([["0"],["main-label","主線一"]])");
    arrive(QueryKind::get_table, "NorTalk_PingXi", R"([["0"],["pingxi-label","平溪一"]])");
    EXPECT_EQ(loader.Read("NorTalk_PingXi", 1, 1), "平溪一") << "both on, yet its own table";
    tandro_pingxi.set_enabled(false);
    EXPECT_EQ(loader.Read("NorTalk_PingXi", 1, 1), "平溪一");
    EXPECT_EQ(loader.Read("NorTalk", 1, 1), "主線一");
    EXPECT_EQ(loader.Read("NorAnswer", 1, 1), std::nullopt) << "not a story table";
}

TEST_F(LoadGoogleTest, CellsReadAsTextOrNoText)
{
    // Row 0 has eight cells, columns 0 to 7, which makes column 8 the first one beyond it. Both
    // areas are on, so the unnamed Read below takes this table.
    arrive(QueryKind::get_table, "NorTalk",
        R"([["label", "", 7, 2.5, true, null, {"a":1}, ["x"]], "not a row", []])");
    struct Case {
        int row, column;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {0, 1, ""},            // empty text is text
        {0, 2, "7"},           // numbers as written
        {0, 3, "2.5"},
        {0, 4, "true"},
        {0, 5, std::nullopt},  // null
        {0, 6, std::nullopt},  // object
        {0, 7, std::nullopt},  // array
        {0, 8, std::nullopt},  // beyond the row
        {1, 0, std::nullopt},  // a row that is not an array
        {2, 0, std::nullopt},  // an empty row
        {9, 1, std::nullopt},  // beyond the table
        {-1, 1, std::nullopt}, // before it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.row << ", " << c.column << ")");
        EXPECT_EQ(loader.Read(c.row, c.column), c.text);
    }
    EXPECT_NE(loader.Read(0, 1), std::nullopt) << "empty text is not the same as no text";
}

TEST_F(LoadGoogleTest, PayloadsThatAreNotTablesReadAsNoText)
{
    // Covers different ways to fail: no text at all, text that is not JSON, JSON whose top level
    // is no array, rows that are no arrays, and an array cut off midway.
    const char* payloads[] = {"", "not json", "{\"rows\":[]}", "42", "[1,2,3]", "[[\"a\"", "\xff\xfe"};
    for (const char* payload : payloads) {
        SCOPED_TRACE(payload);
        arrive(QueryKind::get_table, "NorTalk", payload);
        EXPECT_EQ(loader.Read(0, 0), std::nullopt);
        // Goes through the handle, so an unreadable payload must still leave a table object
        // behind, one whose cells count as 0.
        EXPECT_EQ(LoadGoogle::NorContent->integer(0, 0), 0);
    }
}

TEST_F(LoadGoogleTest, HugeAndDeeplyNestedPayloadsDoNotCrash)
{
    // 200000 nested arrays would exhaust the stack of a parser, or of a destructor, that recurses
    // once per level without a limit.
    std::string deep(200000, '[');
    deep += std::string(200000, ']');
    arrive(QueryKind::get_table, "NorTalk", deep);
    EXPECT_EQ(loader.Read(0, 0), std::nullopt);

    std::string wide = "[[\"label\",\"" + std::string(4 << 20, 'x') + "\"]]";
    arrive(QueryKind::get_table, "NorTalk", wide);
    EXPECT_EQ(loader.Read(0, 1)->size(), std::size_t(4 << 20));
}

TEST_F(LoadGoogleTest, AnswersAreReadFromTheAnswerTable)
{
    // The second row is one cell shorter, so column 3 is empty text in row 0 but no text in row 1.
    arrive(QueryKind::get_table, "NorAnswer", R"([["q0","好","不要",""],["q1","是","否"]])");
    EXPECT_EQ(loader.ReadAnswer(0, 2), "不要");
    EXPECT_EQ(loader.ReadAnswer(0, 3), "");
    EXPECT_EQ(loader.ReadAnswer(1, 3), std::nullopt);
    tandro.set_enabled(false);
    tandro_pingxi.set_enabled(false);
    EXPECT_EQ(loader.ReadAnswer(1, 1), "是") << "the answer table does not depend on the area";
}

TEST_F(LoadGoogleTest, IntegersAcceptNumbersAndNumericStrings)
{
    // Zero is the answer for whatever cannot be an int: "x", 1e30, which is beyond the range, and
    // row 9, which does not exist. A caller cannot tell these from a cell that holds 0.
    arrive(QueryKind::get_table, "Shop", R"([["a",1],["b","1"],["c","x"],["d",1e30],["e",-3]])");
    const ContentTable& shop = *LoadGoogle::ShopState;
    EXPECT_EQ(shop.integer(0, 1), 1);
    EXPECT_EQ(shop.integer(1, 1), 1);
    EXPECT_EQ(shop.integer(2, 1), 0);
    EXPECT_EQ(shop.integer(3, 1), 0);
    EXPECT_EQ(shop.integer(4, 1), -3);
    EXPECT_EQ(shop.integer(9, 1), 0);
    EXPECT_TRUE(shop.is_number(0, 1, 1));
    EXPECT_FALSE(shop.is_number(1, 1, 1)) << "a string is not a number when compared";
    EXPECT_TRUE(shop.is_text(1, 1, "1"));
}

TEST_F(LoadGoogleTest, ADestroyedLoaderNoLongerHears)
{
    // The fixture's references to the holder and its components must not be used after this; the
    // check below reads only the static handle.
    h.world().destroy(holder);
    h.frame();
    arrive(QueryKind::get_table, "NorTalk", R"([["after"]])");
    EXPECT_FALSE(LoadGoogle::NorContent);
}

} // namespace
} // namespace pingxi
