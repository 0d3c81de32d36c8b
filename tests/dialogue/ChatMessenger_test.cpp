/*
 * Runs the chat window in a small hand-built scene and checks what a line becomes: a row under the
 * content, an entry in Content and a stored text with the row count. Tests fill the stores first,
 * let a frame start the window, which restores stored rows, then add lines with NewMessenger or
 * ask with PrepareToAnswer and QuestionToAnswer. Positions follow from rows 70 units tall in a
 * window 18 rows high. The last tests need a new scene for each case, and one plays a scripted
 * talk twice to see that stored lines and answers are not repeated.
 */
#include "dialogue/ChatMessenger.h"

#include "dialogue/TextContent.h"
#include "platform/pref_store.h"
#include "platform/scripted_sequence.h"
#include "platform/text_reveal.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "state/LoadGoogle.h"
#include "state/ProgressKeys.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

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
        // A row given a line of another kind than 0, 1 or 3 still shows and stores this text,
        // which the first test uses to recognise a dropped line.
        row.Content = "（模板）";
        row.TypeCode = &reveal;
        prefab.set_active(false);

        SceneObject& panel = h.world().create("Answer", &window);
        panel.set_active(false);
        // Entry 0 is the whole panel and entries 1 to 3 are its buttons, so an answer's number is
        // also its index; the label list leaves entry 0 null to match.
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

    // Answers the request for the table with this JSON and runs a frame to deliver it.
    // PrepareToAnswer takes its labels from there, so call this first.
    void answers(std::string payload)
    {
        h.tables().respond(QueryKind::get_table, "NorAnswer", std::move(payload));
        h.frame();
    }

    // Writes the rows straight into the store, as an earlier session would have left them. The
    // window reads them when it starts, so call this before the first frame that runs it.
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
        // Records the failure without ending the test; the caller still gets an object with the
        // UiRect and Text that row_y and row_text dereference unchecked.
        ADD_FAILURE() << "no row " << n;
        return no_row;
    }
    float row_y(int n) { return row(n).get_component<UiRect>()->anchored_position().y; }
    Text& row_text(int n) { return *row(n).get_component<Text>(); }
    std::size_t row_count() const { return content.object().child_count(); }
    // The content moves up as the talk scrolls, so 0 shows the first row at the top and each
    // further 70 hides one more row above.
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
    // Kind 0 puts N> in front and keeps the template's colour, kind 1 puts >> in front and turns
    // white, and kind 3 shows the line as it is in white. A missing line counts as empty text, so
    // only the prefix remains.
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
        // Row n hangs 70 * (n - 1) below the top, so the third is at -140, while the content's
        // height is 77.5 a row plus 70: 302.5 for three.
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
        // For row 19 the top is at -1260 and the lower edge at -1330; a scroll of 70 lifts that
        // edge to -1260, the bottom of the 18-row window.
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
    // Each inner array is one question: cell 0 is its text and cells 1 to 3 label the buttons.
    // PrepareToAnswer(1) takes the second array, whose empty last cell hides button 3.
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
    // The click goes through the handler wired in the fixture to QuestionToAnswer(2), which hides
    // the panel and buttons, clears the wait and adds the chosen label as a >> row.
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
    // A label left from an earlier question must not survive: this question has no fourth cell, so
    // the button stays usable but blank, and choosing it stores only the prefix.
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
    // The rows do not depend on this value: ChatMessengerRestore gets them back with it at 0 and 1
    // too.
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
    // 25 rows are 7 more than the 18 that fit, so a restored talk opens at 490, where adding the
    // rows one by one would also have left it.
    EXPECT_FLOAT_EQ(scroll(), 70.0f * 7);
    ASSERT_EQ(chat.Content.size(), 25u);
    EXPECT_EQ(chat.Content[24], "第25行");
}

TEST_F(ChatMessengerTest, StoredRowsComeBeforeARowAddedBeforeTheWindowStarts)
{
    store_rows(3);
    h.prefs().set_int(ProgressKeys::MissionTutorial1, 2);
    // The first frame passes with the window inactive, so it has not started when the new line
    // arrives. The stored rows must still come first, or that line would take row 1 and overwrite
    // the one kept there.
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
    // Dragging 140 down takes the scroll from 490 to 350, two rows back. The next drag asks for
    // far more than is left and stops at 0.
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

    // The scroll is still at 210 from the wheel; the 26th row takes it to 560, so a new line ends
    // the player's scrolling back.
    chat.NewMessenger("新", 0);
    EXPECT_FLOAT_EQ(scroll(), newest + 70.0f);
}

// The fixture's scene on its own, for a table of fresh scenes.
struct ChatScene : ChatMessengerTest {
    // gtest's Test leaves TestBody pure virtual, so the empty override is what lets a loop create
    // the fixture as a plain object.
    void TestBody() override {}
};

// Stored rows come back at every start, whatever the missions: a start
// that showed an empty window would write its first row over row 1.
TEST(ChatMessengerRestore, StoredRowsComeBackAtEveryStart)
{
    const int mission_states[][2] = {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {0, 2}};
    for (const auto& [tutorial1, pingxi01] : mission_states) {
        SCOPED_TRACE("MissionTutorial1 " + std::to_string(tutorial1) + ", MissionPingXi01 " + std::to_string(pingxi01));
        ChatScene fresh;
        fresh.store_rows(3);
        fresh.h.prefs().set_int(ProgressKeys::MissionTutorial1, tutorial1);
        fresh.h.prefs().set_int(ProgressKeys::MissionPingXi(1), pingxi01);
        fresh.h.frame();
        EXPECT_EQ(fresh.row_count(), 3u);
        fresh.chat.NewMessenger("新", 0);
        EXPECT_EQ(fresh.h.key(ProgressKeys::ChatMessengerRow), 4);
        EXPECT_EQ(fresh.h.text_key(ProgressKeys::ChatMessenger(1)), "第1行");
        EXPECT_EQ(fresh.h.text_key(ProgressKeys::ChatMessenger(4)), "N>新");
    }
}

// A talk of the guide: two lines, a question, the reply's line, a last line.
class Guide : public Component {
public:
    ChatMessenger* chat = nullptr;
    // The lambda makes a new coroutine at each start, so the second play begins at the first line
    // instead of where the first stopped.
    Guide() { register_sequence("Talk", [this] { return Talk(); }); }
    ScriptedSequence Talk()
    {
        chat->NewMessenger("一", ChatMessenger::nor_line);
        co_await seconds(1.0f);
        chat->NewMessenger("二", ChatMessenger::plain_line);
        chat->PrepareToAnswer(0);
        // On a replay whose question was already answered, PrepareToAnswer leaves this flag false
        // and CurrentQption at the old choice, so the talk passes straight on and says the
        // matching reply.
        co_await until([this] { return !chat->IsWaitingForNext; });
        chat->NewMessenger(chat->CurrentQption == 1 ? "好" : "不好", ChatMessenger::nor_line);
        co_await seconds(1.0f);
        chat->NewMessenger("完", ChatMessenger::nor_line);
    }
};

// The same talk played again, as after a restart or a retry: the rows it
// stored stand, and only what it says that is new is added. A question it
// asked and had answered takes that answer again, without asking: one reply,
// and the lines that reply led to.
TEST(ChatTalkPlayedAgain, StoresOnlyItsNewLines)
{
    struct Case {
        const char* name;
        float seconds_first;  // how long the first play ran (2.5: to its end)
        int first_answer;     // 0: not answered in the first play
        int second_answer;    // 0: not asked in the second play
        std::vector<std::string> rows;
    };
    // The first line comes at 0 s, the second and the question at 1 s. An answer is given at 1.25
    // s, so a play of 1.5 s stores the reply's line but not the last one, due a second later, and
    // one of 2.5 s stores all five rows.
    const Case cases[] = {
        {"stopped after its first line", 0.5f, 0, 1, {"N>一", "二", ">>是", "N>好", "N>完"}},
        {"stopped at its question", 1.5f, 0, 1, {"N>一", "二", ">>是", "N>好", "N>完"}},
        {"stopped at its question, answered otherwise the second time", 1.5f, 0, 2, {"N>一", "二", ">>否", "N>不好", "N>完"}},
        {"stopped after the answer", 1.5f, 1, 0, {"N>一", "二", ">>是", "N>好", "N>完"}},
        {"played to its end", 2.5f, 1, 0, {"N>一", "二", ">>是", "N>好", "N>完"}},
        {"played to its end on the other answer", 2.5f, 2, 0, {"N>一", "二", ">>否", "N>不好", "N>完"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChatScene s;
        s.answers(R"([["q","是","否",""]])");
        Guide& guide = s.h.world().create("Guide").add_component<Guide>();
        guide.chat = &s.chat;
        // This line from outside the talk takes row 1, so the talk's rows start at 2, which is
        // where the reading below begins and why one more row is shown than listed.
        s.chat.NewMessenger("之前的話", ChatMessenger::plain_line);

        guide.start_sequence("Talk");
        s.h.run_for(std::min(c.seconds_first, 1.25f));
        if (c.first_answer)
            s.chat.QuestionToAnswer(c.first_answer);
        if (c.seconds_first > 1.25f)
            s.h.run_for(c.seconds_first - 1.25f);
        guide.stop_sequence("Talk");

        guide.start_sequence("Talk");
        s.h.run_for(1.25f);
        if (c.second_answer) {
            ASSERT_TRUE(s.chat.IsWaitingForNext);
            s.chat.QuestionToAnswer(c.second_answer);
        } else {
            EXPECT_FALSE(s.chat.IsWaitingForNext) << "asked again";
            EXPECT_FALSE(s.chat.Answer_obj[0]->active_self()) << "answers offered again";
            EXPECT_EQ(s.chat.CurrentQption, c.first_answer);
        }
        s.h.run_for(1.5f);
        ASSERT_FALSE(guide.is_sequence_running("Talk"));

        std::vector<std::string> stored;
        for (int n = 2; n <= s.h.key(ProgressKeys::ChatMessengerRow); ++n)
            stored.push_back(s.h.text_key(ProgressKeys::ChatMessenger(n)));
        EXPECT_EQ(s.h.text_key(ProgressKeys::ChatMessenger(1)), "之前的話");
        EXPECT_EQ(stored, c.rows);
        EXPECT_EQ(s.row_count(), c.rows.size() + 1) << "rows shown as stored";
    }
}

} // namespace
} // namespace pingxi
