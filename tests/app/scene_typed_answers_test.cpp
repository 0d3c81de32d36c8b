// The typed-answer puzzles of the fifth to eighth Pingxi missions, played in
// the map scene's bag as a player plays them: a tap on a field gives it the
// keyboard, the typed text goes in, and the puzzle judges the field as it
// stands after each frame.
#include "app/scene_fixture.h"
#include "account/AccountData.h"
#include "collection/BagInventory.h"
#include "platform/pref_store.h"
#include "platform/tween_facility.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "puzzles/AnswerHint.h"
#include "puzzles/Item08_MailBox.h"
#include "state/ProgressKeys.h"

#include <string>
#include <vector>

namespace pingxi {
namespace {

using testing::SceneFixture;

// Drives the fields the way a player's hand does: type_into and erase tap a field, send text as
// keyboard input and run two frames, and the tests then read the result from the file's active
// view and the saved keys. No test presses a confirm button, because a puzzle judges whatever its
// fields hold.
class TypedAnswers : public SceneFixture {
protected:
    TypedAnswers()
    {
        scenes.load("Map");
        answer_tables();
        h.frame();
    }


    // Taps the field and types; the field takes the text in the next frame,
    // after the puzzle above it has looked, which sees it in the frame after.
    void type_into(SceneObject& file, const std::string& field, const std::string& text)
    {
        SceneObject& box = *file_child(file, field);
        const UiRect::Area area = box.get_component<UiRect>()->screen_area();
        // The tap has to come before the text, which goes to the input as a whole and names no
        // field.
        h.tap(area.min + area.size * 0.5f);
        h.world().input().text_typed(text);
        h.frames(2);
    }
    // Backspaces are typed as text, one for each character to remove. The count may exceed what
    // the field holds, so callers pass a round number when they just want it empty.
    void erase(SceneObject& file, const std::string& field, int characters)
    {
        type_into(file, field, std::string(static_cast<std::size_t>(characters), '\b'));
    }

    // Looks in the two question views before the file itself, so a name found in several places
    // resolves to the one under Board. Callers use the result without a check: the name has to
    // exist in one of the three places.
    SceneObject* file_child(SceneObject& file, const std::string& name)
    {
        for (const char* view : {"Board/", "SecondQuestion/", ""})
            if (SceneObject* found = file.find_child(view + name))
                return found;
        return nullptr;
    }
    bool solved_view(SceneObject& file) { return file.find_child("Solved")->active_self(); }
    std::string shown(SceneObject& file, const std::string& widget) { return file_child(file, widget)->get_component<Text>()->shown(); }

};

TEST_F(TypedAnswers, TheStationTakesTheNameTypedExactlyAndNotWithATrailingSpace)
{
    SceneObject& file = open_bag_file("Item05_PingXiStation");
    type_into(file, "KeyAnswer", "明通雅舍 ");
    EXPECT_FALSE(solved_view(file));
    EXPECT_EQ(h.key(ProgressKeys::MissionPingXi(5)), 0);
    // The space was the only thing wrong: one backspace cuts five characters to the right four,
    // and the puzzle solves itself within the frames that erase runs.
    erase(file, "KeyAnswer", 1);
    EXPECT_TRUE(solved_view(file));
    EXPECT_EQ(h.key(ProgressKeys::MissionPingXi(5)), 2);
    EXPECT_EQ(h.key(ProgressKeys::ItemComplete("Item05_PingXiStation")), 1);
    EXPECT_EQ(h.key("Polaroid_05_PingXi"), 1);
}

TEST_F(TypedAnswers, TheGuestHouseWantsEveryWordSpeltAsOnTheStamp)
{
    SceneObject& file = open_bag_file("Item06_MingTong");
    const std::vector<std::string> words = {"Mei", "Yun", "Cloth", "Skill", "Studio"};
    type_into(file, "KeyAnswer1", "mei");
    // The other four words are right, words[1] to words[4] going into KeyAnswer2 to KeyAnswer5, so
    // only the capital of the first word is left to refuse the answer.
    for (std::size_t k = 1; k < words.size(); ++k)
        type_into(file, "KeyAnswer" + std::to_string(k + 1), words[k]);
    EXPECT_FALSE(solved_view(file)) << "the first word in small letters";
    erase(file, "KeyAnswer1", 3);
    type_into(file, "KeyAnswer1", "Mei");
    EXPECT_TRUE(solved_view(file));
    EXPECT_EQ(h.key(ProgressKeys::MissionPingXi(6)), 2);
    EXPECT_EQ(h.key("Polaroid_06_PingXi"), 1);
}

TEST_F(TypedAnswers, TheGuestHouseStaysUnsolvedWhileAnyOneFieldDiffers)
{
    const std::vector<std::string> words = {"Mei", "Yun", "Cloth", "Skill", "Studio"};
    // Each round spoils one field with an added "s", such as "Meis" beside four right words, so a
    // puzzle that skipped a field would solve in that field's round.
    for (std::size_t wrong = 0; wrong < words.size(); ++wrong) {
        SCOPED_TRACE(wrong);
        SceneObject& file = open_bag_file("Item06_MingTong");
        for (std::size_t k = 0; k < words.size(); ++k)
            type_into(file, "KeyAnswer" + std::to_string(k + 1), k == wrong ? words[k] + "s" : words[k]);
        EXPECT_FALSE(solved_view(file));
        EXPECT_EQ(h.key(ProgressKeys::ItemComplete("Item06_MingTong")), 0);
        // Eight backspaces outlast the longest text, the seven characters of "Studios". Emptying
        // the fields before going back lets the next round start blank whether or not the file
        // keeps its text.
        for (std::size_t k = 0; k < words.size(); ++k)
            erase(file, "KeyAnswer" + std::to_string(k + 1), 8);
        find("FileBack")->get_component<Button>()->click();
        h.frame();
    }
}

TEST_F(TypedAnswers, TheStudioShowsEachDigitAsItsLetterAndOpensItsSkylight)
{
    SceneObject& file = open_bag_file("Item07_MeiYun");
    // The skylight turns over time, so the clock runs on before its angle is read.
    h.run_for(3.25f);
    EXPECT_NEAR(file_child(file, "SkyLight")->transform().local_euler_angles().x, 90.0f, 0.01f) << "the skylight opened";
    EXPECT_EQ(shown(file, "Letter1"), "_") << "an empty field shows the mark";
    EXPECT_EQ(shown(file, "Typed1"), "_");

    // A digit's letter does not depend on its field: 5 gives X here in the first and again in the
    // fourth at the end, where 4, 2, 3, 5 read MIBX.
    type_into(file, "KeyAnswer1", "5");
    EXPECT_EQ(shown(file, "Letter1"), "X");
    EXPECT_EQ(shown(file, "Typed1"), "5");
    type_into(file, "KeyAnswer2", "2");
    type_into(file, "KeyAnswer3", "3");
    type_into(file, "KeyAnswer4", "5");
    EXPECT_FALSE(solved_view(file)) << "5 in the first field";
    erase(file, "KeyAnswer1", 1);
    EXPECT_EQ(shown(file, "Letter1"), "_");
    type_into(file, "KeyAnswer1", "4");
    EXPECT_TRUE(solved_view(file));
    EXPECT_EQ(h.key(ProgressKeys::MissionPingXi(7)), 2);
    EXPECT_EQ(h.key("Polaroid_07_PingXi"), 1);
    EXPECT_EQ(shown(file, "Letter1") + shown(file, "Letter2") + shown(file, "Letter3") + shown(file, "Letter4"), "MIBX");
}

TEST_F(TypedAnswers, ASolvedStudioOpensSolvedWithoutTheSkylight)
{
    // Written before the file opens, which then finds its item complete and leaves the skylight at
    // 0 degrees instead of turning it to 90.
    h.prefs().set_int(ProgressKeys::ItemComplete("Item07_MeiYun"), 1);
    SceneObject& file = open_bag_file("Item07_MeiYun");
    h.run_for(1.0f);
    EXPECT_TRUE(solved_view(file));
    EXPECT_NEAR(file_child(file, "SkyLight")->transform().local_euler_angles().x, 0.0f, 0.01f);
}

TEST_F(TypedAnswers, TheMailboxTakesItsAnswersInTurnAndUploadsWithThePhotographGot)
{
    SceneObject& file = open_bag_file("Item08_MailBox");
    SceneObject& second = *file.find_child("SecondQuestion");
    // The sentence typed first, where the coordinates belong.
    type_into(file, "KeyAnswer", "Would You Like To Travel Together With Me");
    EXPECT_TRUE(file.find_child("Board")->active_self());
    EXPECT_EQ(h.key(ProgressKeys::MissionPingXi(8)), 0);
    // Fifty backspaces cover the sentence's 41 characters.
    erase(file, "KeyAnswer", 50);
    type_into(file, "KeyAnswer", "53.426842");
    EXPECT_FALSE(file.find_child("Board")->active_self());
    EXPECT_TRUE(second.active_self());
    // The first answer already takes the mission to 2 but the item only to 1; the second answer
    // takes the item to 2 and puts the photograph into the upload.
    EXPECT_EQ(h.key(ProgressKeys::MissionPingXi(8)), 2);
    EXPECT_EQ(h.key(ProgressKeys::ItemComplete("Item08_MailBox")), 1);
    EXPECT_EQ(h.key("Polaroid_08_PingXi"), 0) << "no photograph for the first answer";

    // A player logged in, whose save is in.
    h.prefs().set_text("LoginAccount", "nor");
    all<AccountData>().front()->loading = false;
    // Emptied so that the last request read below comes from what follows the second answer.
    h.tables().requests.clear();
    type_into(file, "KeyAnswer2", "Would You Like To Travel Together With Me");
    EXPECT_EQ(file_child(file, "KeyAnswer2")->get_component<InputField>()->text, "would you like to travel together with me");
    EXPECT_TRUE(solved_view(file));
    EXPECT_FALSE(second.active_self());
    EXPECT_EQ(h.key(ProgressKeys::ItemComplete("Item08_MailBox")), 2);
    ASSERT_FALSE(h.tables().requests.empty());
    EXPECT_EQ(h.tables().requests.back().kind, QueryKind::update_objects);
    const std::string& record = h.tables().requests.back().record;
    EXPECT_NE(record.find("\"PXP08\":1"), std::string::npos) << "the upload carries the photograph: " << record;
}

// One puzzle's row. The texts of a try, and those of right, stand in the order of fields. There
// must be at least four wrong tries, since the test compares the third hint with the fourth.
struct HintCase {
    const char* item;
    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> wrong; // a try: one text a field
    std::vector<std::string> right;
    const char* first_hint_has;
};

class WrongTries : public TypedAnswers, public ::testing::WithParamInterface<HintCase> {};

// A wrong answer never meets silence: each finished try that is not the
// answer says so in the terminal, with a hint clearer than the last; the
// third hint stays. A try not yet as long as the answer is not judged.
TEST_P(WrongTries, AreAnsweredWithAClearerHintEachTime)
{
    const HintCase& c = GetParam();
    SceneObject& file = open_bag_file(c.item);
    const std::string untried = shown(file, "Hint");
    EXPECT_EQ(untried.find(AnswerHint::wrong_line), std::string::npos);
    // Without the clearing, going from 5, 2, 3, 4 to 4, 3, 2, 5 field by field would pass through
    // four full answers, 4234, 4334, 4324 and 4325, and could use up several hints for one try.
    // Twelve backspaces cover the longest text, the nine characters of the coordinates.
    auto put = [&](const std::vector<std::string>& texts) {
        // All cleared first: the try is over once, with its last field.
        for (const std::string& field : c.fields)
            erase(file, field, 12);
        for (std::size_t k = 0; k < c.fields.size(); ++k)
            type_into(file, c.fields[k], texts[k]);
    };
    type_into(file, c.fields[0], c.wrong[0][0].substr(0, 1));
    EXPECT_EQ(shown(file, "Hint"), untried);
    std::vector<std::string> hints;
    for (const auto& attempt : c.wrong) {
        put(attempt);
        hints.push_back(shown(file, "Hint"));
        // Searching backwards from position 0 can match only at the start, so the hint has to open
        // with this text, not merely contain it.
        EXPECT_EQ(hints.back().rfind(std::string(AnswerHint::wrong_line) + "\n>提示：", 0), 0u) << hints.back();
    }
    EXPECT_NE(hints[0].find(c.first_hint_has), std::string::npos) << hints[0];
    EXPECT_NE(hints[0], hints[1]);
    EXPECT_NE(hints[1], hints[2]);
    EXPECT_EQ(hints[2], hints[3]);
    // The right answer must still be taken after four wrong tries.
    put(c.right);
    EXPECT_GE(h.key(ProgressKeys::ItemComplete(c.item)), 1);
}

// Each wrong text is at least as long as the right one for its field, because a shorter try is not
// judged and would bring no hint. The mailbox's row covers its first question only. The item names
// become the tests' name suffixes, so no item may appear twice.
INSTANTIATE_TEST_SUITE_P(TypedAnswers, WrongTries,
    ::testing::Values(HintCase{"Item05_PingXiStation", {"KeyAnswer"}, {{"明通雅館"}, {"明亮雅舍"}, {"光通雅舍"}, {"明通高舍"}}, {"明通雅舍"}, "車站"},
        HintCase{"Item06_MingTong", {"KeyAnswer1", "KeyAnswer2", "KeyAnswer3", "KeyAnswer4", "KeyAnswer5"},
            {{"mei", "yun", "cloth", "skill", "studio"}, {"Mei", "Yun", "Cloth", "Skills", "Studios"}, {"Mei", "Yun", "Clothe", "Skill", "Studio"},
                {"Mei", "Yun", "Cloth", "Skill", "Studia"}},
            {"Mei", "Yun", "Cloth", "Skill", "Studio"}, "美雲"},
        HintCase{"Item07_MeiYun", {"KeyAnswer1", "KeyAnswer2", "KeyAnswer3", "KeyAnswer4"},
            {{"1", "2", "3", "4"}, {"4", "2", "3", "4"}, {"5", "2", "3", "4"}, {"4", "3", "2", "5"}}, {"4", "2", "3", "5"}, "紅"},
        HintCase{"Item08_MailBox", {"KeyAnswer"}, {{"53.426843"}, {"35.426842"}, {"53.426824"}, {"53.000000"}}, {"53.426842"}, "相簿"}),
    [](const ::testing::TestParamInfo<HintCase>& info) { return std::string(info.param.item); });

TEST_F(TypedAnswers, TheMailboxLowerCasesOnlyAsciiLettersAndLeavesOtherTextWhole)
{
    EXPECT_EQ(Item08_MailBox::ascii_lower("Would YOU"), "would you");
    // The bytes above 0x7F come back as they went in and only the closing Z changes, so a
    // character of several bytes is never damaged.
    EXPECT_EQ(Item08_MailBox::ascii_lower("\xC3\x89t\xC3\xA9 \xE5\xB9\xB3\xE6\xBA\xAA Z"), "\xC3\x89t\xC3\xA9 \xE5\xB9\xB3\xE6\xBA\xAA z");
    // The signs stand just outside the letter ranges, such as @ before A and [ after Z, and would
    // catch a range check that is off by one.
    EXPECT_EQ(Item08_MailBox::ascii_lower(std::string("\xFF\x80@[`{", 6)), std::string("\xFF\x80@[`{", 6));
}

TEST_F(TypedAnswers, TheMailboxReopensOnTheViewItsAnswersReached)
{
    struct Case {
        int complete;
        int photograph;
        const char* shown;
        int complete_after;
    };
    // A restore writes 1 for a done mission; with its photograph got, the second answer was given.
    const Case cases[] = {{0, 0, "Board", 0}, {1, 0, "SecondQuestion", 1}, {2, 1, "Solved", 2}, {1, 1, "Solved", 2}};
    for (const Case& c : cases) {
        // The two saved numbers make one label: 2 and 1 are traced as 21.
        SCOPED_TRACE(c.complete * 10 + c.photograph);
        h.prefs().set_int(ProgressKeys::ItemComplete("Item08_MailBox"), c.complete);
        h.prefs().set_int("Polaroid_08_PingXi", c.photograph);
        // The keys are written first and the scene is loaded again after them, so each case starts
        // from its own saved values and not from the scene of the case before.
        scenes.load("Map");
        h.frame();
        SceneObject& file = open_bag_file("Item08_MailBox");
        for (const char* view : {"Board", "SecondQuestion", "Solved"})
            EXPECT_EQ(file.find_child(view)->active_self(), std::string(view) == c.shown) << view;
        EXPECT_EQ(h.key(ProgressKeys::ItemComplete("Item08_MailBox")), c.complete_after);
    }
}

} // namespace
} // namespace pingxi
