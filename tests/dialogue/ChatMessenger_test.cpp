#include "dialogue/ChatMessenger.h"

#include "dialogue/TextContent.h"
#include "platform/pref_store.h"
#include "platform/text_reveal.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "state/LoadGoogle.h"
#include "state/ProgressKeys.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace pingxi {
namespace {

using testing::SceneHarness;

constexpr Color template_colour{0.4f, 0.8f, 1.0f, 1.0f};

// Rows hang from the top edge of the content, as in the map scene.
void anchor_top(UiRect& rect)
{
    rect.anchor_min = rect.anchor_max = rect.pivot = Vec2{0.5f, 1.0f};
}

// The chat window of the map scene: the scrolling content, a hidden row
// template, the answer panel with its three buttons, and the content loader.
struct ChatMessengerTest : ::testing::Test {
    ChatMessengerTest()
    {
        LoadGoogle::Forget();
        anchor_top(content);
        content.size_delta = {0.0f, 0.0f};
        // The window is the rows' viewport, eighteen rows tall.
        window.add_component<UiRect>().size_delta = {1020.0f, 18 * 70.0f};

        SceneObject& prefab = h.world().create("Text Prefab", &window);
        anchor_top(prefab.add_component<UiRect>());
        prefab.add_component<Text>().color = template_colour;
        auto& reveal = prefab.add_component<TextReveal>();
        reveal.set_enabled(false);
        auto& row = prefab.add_component<TextContent>();
        row.Content = "（模板）";
        row.TypeCode = &reveal;
        prefab.set_active(false);

        SceneObject& panel = h.world().create("Answer", &window);
        panel.set_active(false);
        chat.Answer_obj = {&panel, nullptr, nullptr, nullptr};
        chat.Answer_text = {nullptr, nullptr, nullptr, nullptr};
        for (int k = 1; k <= 3; ++k) {
            SceneObject& button = h.world().create("Answer" + std::to_string(k), &panel);
            chat.Answer_obj[k] = &button;
            chat.Answer_text[k] = &button.add_component<Text>();
            button.add_component<Button>().on_click([this, k] { chat.QuestionToAnswer(k); });
            button.set_active(false);
        }

        chat._ChatContent = &content;
        chat.Text_Prefab = &prefab;
        chat.Content.resize(40);
        chat.LoadGoogle = &loader;
    }
    ~ChatMessengerTest() override { LoadGoogle::Forget(); }

    void answers(std::string payload)
    {
        h.tables().respond(QueryKind::get_table, "NorAnswer", std::move(payload));
        h.frame();
    }

    void store_rows(int count)
    {
        h.prefs().set_int(ProgressKeys::ChatMessengerRow, count);
        for (int n = 1; n <= count; ++n)
            h.prefs().set_text(ProgressKeys::ChatMessenger(n), "第" + std::to_string(n) + "行");
    }

    // Row n (from 1), found by its name; a stand-in when it is missing.
    SceneObject& row(int n)
    {
        if (SceneObject* found = h.world().find("Text Content" + std::to_string(n)))
            return *found;
        ADD_FAILURE() << "no row " << n;
        return no_row;
    }
    float row_y(int n) { return row(n).get_component<UiRect>()->anchored_position().y; }
    Text& row_text(int n) { return *row(n).get_component<Text>(); }
    std::size_t row_count() const { return content.object().child_count(); }
    float scroll() const { return content.object().transform().local_position.y; }

    SceneHarness h;
    SceneObject& window = h.world().create("ChatMessenger");
    UiRect& content = h.world().create("_ChatContent", &window).add_component<UiRect>();
    LoadGoogle& loader = h.world().create("LoadGoogle").add_component<LoadGoogle>();
    ChatMessenger& chat = window.add_component<ChatMessenger>();
    SceneObject& no_row = make_no_row();

    SceneObject& make_no_row()
    {
        SceneObject& stand_in = h.world().create("no row");
        stand_in.add_component<UiRect>();
        stand_in.add_component<Text>().set_text(std::nullopt);
        stand_in.set_active(false);
        return stand_in;
    }
};

TEST_F(ChatMessengerTest, EachKindShowsAndStoresItsText)
{
    struct Case {
        int kind;
        std::optional<std::string> line;
        std::string text;
        Color colour;
    };
    const Case cases[] = {
        {0, "我是Nor", "N>我是Nor", template_colour},
        {1, "好啊", ">>好啊", Color::white()},
        {3, "（車站）", "（車站）", Color::white()},
        {0, std::nullopt, "N>", template_colour}, // a missing cell
        {1, std::nullopt, ">>", Color::white()},
        {3, std::nullopt, "", Color::white()},
        {2, "丟掉", "（模板）", template_colour}, // another kind drops the line
        {-1, "丟掉", "（模板）", template_colour},
    };
    h.frame();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << ", line " << c.line.value_or("(no text)"));
        chat.NewMessenger(c.line, c.kind);
        ++n;
        h.run_for(0.5f);
        EXPECT_EQ(row_text(n).shown(), c.text);
        EXPECT_EQ(row_text(n).color, c.colour);
        EXPECT_EQ(chat.Content[n - 1].value_or(""), c.text);
        EXPECT_EQ(h.text_key(ProgressKeys::ChatMessenger(n)), c.text);
        EXPECT_EQ(h.key(ProgressKeys::ChatMessengerRow), n);
    }
}

TEST_F(ChatMessengerTest, RowsStackDownwardAndAppearTheFrameAfter)
{
    h.frame();
    EXPECT_FLOAT_EQ(content.size_delta.y, 70.0f);
    for (const char* line : {"一", "二", "三"})
        chat.NewMessenger(line, 0);
    EXPECT_EQ(row_text(1).shown(), "") << "a row shows its text when it starts";
    h.frame();
    for (int n = 1; n <= 3; ++n) {
        EXPECT_FLOAT_EQ(row_y(n), -70.0f * float(n - 1));
        EXPECT_EQ(row(n).transform().local_rotation, Quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    EXPECT_FLOAT_EQ(content.size_delta.x, 0.0f);
    EXPECT_FLOAT_EQ(content.size_delta.y, 3 * 77.5f + 70.0f);
    EXPECT_EQ(scroll(), 0.0f);
}

// Scrolled by the rows' own spacing, the newest row stays on the viewport's
// lower edge however long the talk grows.
TEST_F(ChatMessengerTest, FromTheNineteenthRowTheNewestRowStaysWhollyInView)
{
    h.frame();
    for (int n = 1; n <= 18; ++n)
        chat.NewMessenger("行", 0);
    EXPECT_EQ(scroll(), 0.0f);
    for (int n = 19; n <= 25; ++n) {
        chat.NewMessenger("行", 0);
        EXPECT_FLOAT_EQ(scroll(), 70.0f * float(n - 18));
        EXPECT_FLOAT_EQ(row_y(n) - 70.0f + scroll(), -18 * 70.0f) << "row " << n << "'s lower edge on the viewport's";
    }
    h.frame();
    EXPECT_FLOAT_EQ(content.size_delta.y, 25 * 77.5f + 70.0f);
}

TEST_F(ChatMessengerTest, ARowBeyondTheScenesLengthIsShownKeptAndStored)
{
    chat.Content.assign(2, std::nullopt);
    h.frame();
    for (const char* line : {"一", "二", "三", "四"})
        chat.NewMessenger(line, 0);
    h.run_for(0.5f);
    ASSERT_EQ(chat.Content.size(), 4u);
    EXPECT_EQ(chat.Content[3], "N>四");
    EXPECT_EQ(row_text(4).shown(), "N>四");
    EXPECT_EQ(h.text_key(ProgressKeys::ChatMessenger(4)), "N>四");
    EXPECT_EQ(h.key(ProgressKeys::ChatMessengerRow), 4);
}

TEST_F(ChatMessengerTest, AnAnswerWithAnEmptyLabelHidesItsButton)
{
    answers(R"([["問題0","好","不要"],["問題1","是","否",""]])");
    chat.PrepareToAnswer(1);
    EXPECT_TRUE(chat.IsWaitingForNext);
    EXPECT_TRUE(chat.Answer_obj[0]->active_self());
    EXPECT_TRUE(chat.Answer_obj[1]->active_self());
    EXPECT_TRUE(chat.Answer_obj[2]->active_self());
    EXPECT_FALSE(chat.Answer_obj[3]->active_self());
    EXPECT_EQ(chat.Answer_text[1]->text(), "是");
    EXPECT_EQ(chat.Answer_text[2]->text(), "否");

    h.frame();
    chat.Answer_obj[2]->get_component<Button>()->click();
    for (SceneObject* answer : chat.Answer_obj)
        EXPECT_FALSE(answer->active_self());
    EXPECT_EQ(chat.CurrentQption, 2);
    EXPECT_FALSE(chat.IsWaitingForNext);
    h.run_for(0.5f);
    EXPECT_EQ(row_text(1).shown(), ">>否");
    EXPECT_EQ(row_text(1).color, Color::white());
    EXPECT_EQ(h.text_key(ProgressKeys::ChatMessenger(1)), ">>否");
}

TEST_F(ChatMessengerTest, AMissingLabelKeepsItsButtonUnlabelled)
{
    answers(R"([["問題0","好","不要"]])");
    chat.Answer_text[3]->set_text("上一題");
    chat.PrepareToAnswer(0);
    EXPECT_TRUE(chat.Answer_obj[3]->active_self());
    EXPECT_EQ(chat.Answer_text[3]->shown(), "");
    h.frame();
    chat.Answer_obj[3]->get_component<Button>()->click();
    EXPECT_EQ(chat.CurrentQption, 3);
    EXPECT_EQ(h.text_key(ProgressKeys::ChatMessenger(1)), ">>");
}

TEST_F(ChatMessengerTest, StoredRowsComeBackOnceTheFirstMissionIsDone)
{
    store_rows(3);
    h.prefs().set_text(ProgressKeys::ChatMessenger(2), ">>是");
    h.prefs().set_int(ProgressKeys::MissionTutorial1, 2);
    h.run_for(0.5f);

    ASSERT_EQ(row_count(), 3u);
    for (int n = 1; n <= 3; ++n)
        EXPECT_FLOAT_EQ(row_y(n), -70.0f * float(n - 1));
    EXPECT_EQ(row_text(1).shown(), "第1行");
    EXPECT_EQ(row_text(2).shown(), ">>是");
    EXPECT_EQ(row_text(2).color, template_colour) << "restored rows keep the template's colour";
    EXPECT_FLOAT_EQ(content.size_delta.y, 3 * 77.5f + 70.0f);

    chat.NewMessenger("第四", 0);
    EXPECT_FLOAT_EQ(row_y(4), -210.0f);
    EXPECT_EQ(h.key(ProgressKeys::ChatMessengerRow), 4);
    EXPECT_EQ(h.text_key(ProgressKeys::ChatMessenger(4)), "N>第四");
}

TEST_F(ChatMessengerTest, ALongRestoredChatShowsItsNewestRowAndOutgrowsTheScenesLength)
{
    chat.Content.assign(2, std::nullopt);
    store_rows(25);
    h.prefs().set_int(ProgressKeys::MissionPingXi(1), 2);
    h.frame();
    EXPECT_EQ(row_count(), 25u);
    EXPECT_FLOAT_EQ(scroll(), 70.0f * 7);
    ASSERT_EQ(chat.Content.size(), 25u);
    EXPECT_EQ(chat.Content[24], "第25行");
}

TEST_F(ChatMessengerTest, StoredRowsComeBeforeARowAddedBeforeTheWindowStarts)
{
    store_rows(3);
    h.prefs().set_int(ProgressKeys::MissionTutorial1, 2);
    window.set_active(false);
    h.frame();
    // A sequence shows the window and speaks in one step, before its start.
    window.set_active(true);
    chat.NewMessenger("新", 0);
    h.frame();
    EXPECT_EQ(row_count(), 4u);
    EXPECT_EQ(h.key(ProgressKeys::ChatMessengerRow), 4);
    EXPECT_EQ(h.text_key(ProgressKeys::ChatMessenger(1)), "第1行");
    EXPECT_EQ(h.text_key(ProgressKeys::ChatMessenger(4)), "N>新");
    EXPECT_FLOAT_EQ(row_y(4), -210.0f);
}

TEST_F(ChatMessengerTest, DragAndWheelScrollBackThroughTheTalkAndANewRowBringsTheNewest)
{
    // A canvas without a scaler, the screen's size: canvas units are pixels.
    window.add_component<Canvas>();
    h.frame();
    for (int n = 1; n <= 25; ++n)
        chat.NewMessenger("行", 0);
    const float newest = 25 * 70.0f - window.get_component<UiRect>()->size().y;
    ASSERT_FLOAT_EQ(scroll(), newest);
    const UiRect::Area area = window.get_component<UiRect>()->screen_area();
    const Vec2 middle = area.min + area.size * 0.5f;

    // The rows follow the finger: down brings earlier rows in, and no
    // further than the first.
    h.press(middle);
    h.drag_to(middle - Vec2{0.0f, 140.0f});
    EXPECT_FLOAT_EQ(scroll(), newest - 140.0f);
    h.drag_to(middle - Vec2{0.0f, 2000.0f});
    h.release(middle - Vec2{0.0f, 2000.0f});
    EXPECT_FLOAT_EQ(scroll(), 0.0f);

    h.world().input().pointer_moved(middle);
    h.world().input().wheel_scrolled(-1.0f);
    h.frame();
    EXPECT_FLOAT_EQ(scroll(), 3 * 70.0f) << "a wheel step toward the player shows three later rows";
    h.world().input().pointer_moved(area.min - Vec2{10.0f});
    h.world().input().wheel_scrolled(-1.0f);
    h.frame();
    EXPECT_FLOAT_EQ(scroll(), 3 * 70.0f) << "the wheel away from the rows leaves them";

    chat.NewMessenger("新", 0);
    EXPECT_FLOAT_EQ(scroll(), newest + 70.0f);
}

struct RestoreGate {
    const char* name;
    int tutorial1, pingxi01;
    bool restores;
};

// A case's name, not its bytes, in a listing and a failure.
void PrintTo(const RestoreGate& gate, std::ostream* out) { *out << gate.name; }

struct ChatRestoreGateTest : ChatMessengerTest, ::testing::WithParamInterface<RestoreGate> {};

// Until the first tutorial or the first Pingxi mission is done, the window
// starts empty and its first row overwrites the stored row 1.
TEST_P(ChatRestoreGateTest, StoredRowsReturnOnlyAfterTheFirstMission)
{
    const RestoreGate gate = GetParam();
    store_rows(3);
    h.prefs().set_int(ProgressKeys::MissionTutorial1, gate.tutorial1);
    h.prefs().set_int(ProgressKeys::MissionPingXi(1), gate.pingxi01);
    h.frame();
    EXPECT_EQ(row_count(), gate.restores ? 3u : 0u);

    chat.NewMessenger("新", 0);
    EXPECT_EQ(h.key(ProgressKeys::ChatMessengerRow), gate.restores ? 4 : 1);
    EXPECT_EQ(h.text_key(ProgressKeys::ChatMessenger(1)), gate.restores ? "第1行" : "N>新");
    EXPECT_EQ(h.text_key(ProgressKeys::ChatMessenger(2)), "第2行");
}

INSTANTIATE_TEST_SUITE_P(MissionStates, ChatRestoreGateTest,
    ::testing::Values(RestoreGate{"FirstTutorialDone", 2, 0, true}, RestoreGate{"FirstPingxiMissionDone", 0, 2, true},
        RestoreGate{"BothDone", 2, 2, true}, RestoreGate{"NeitherStarted", 0, 0, false},
        RestoreGate{"BothUnderWay", 1, 1, false}, RestoreGate{"FirstTutorialUnderWay", 1, 0, false}),
    [](const ::testing::TestParamInfo<RestoreGate>& info) { return std::string(info.param.name); });

} // namespace
} // namespace pingxi
