/*
 * Drives a TextReveal on a Text widget through simulated frames and reads the widget after each
 * stretch. The effect takes the widget's text when it is switched on, shows placeholders in its
 * place and swaps them for the real characters as time passes. Both write to the same widget, so
 * the tests also fix who owns its text while the effect is restarted, disabled or hidden.
 */
#include "platform/text_reveal.h"

#include "platform/ui/text.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pingxi {
namespace {

using testing::SceneHarness;

// Four characters a second: one for every eight frames of 1/32 s.
struct TextRevealTest : ::testing::Test {
    // Set up as a scene load does: the effect goes live with its settings.
    TextReveal& reveal_on(std::optional<std::string> line)
    {
        // The scope must still be open while the settings below are assigned; it closes on return,
        // and the callers then find the placeholders in place.
        World::Building building(h.world());
        text.set_text(std::move(line));
        TextReveal& effect = object.add_component<TextReveal>();
        effect.characters_per_second = 4.0f;
        effect.placeholder = "_";
        return effect;
    }

    // Declared first because the two references below are initialised from its world.
    SceneHarness h;
    SceneObject& object = h.world().create("Line");
    Text& text = object.add_component<Text>();
};

// The frames add up to 7, 8, 16, 23, 24 and 32, so a character appears exactly on each multiple of
// eight and not a frame sooner. Each of these characters is three bytes in UTF-8; counting bytes
// would give twelve placeholders instead of four.
TEST_F(TextRevealTest, RevealsCharactersNotBytesOverTime)
{
    TextReveal& reveal = reveal_on("平溪天燈");
    EXPECT_EQ(text.text(), "____");
    const struct {
        int frames;
        const char* shown;
    } steps[] = {{7, "____"}, {1, "平___"}, {8, "平溪__"}, {7, "平溪__"}, {1, "平溪天_"}, {8, "平溪天燈"}};
    for (const auto& step : steps) {
        EXPECT_TRUE(reveal.is_revealing());
        h.frames(step.frames);
        EXPECT_EQ(text.text(), step.shown);
    }
    EXPECT_FALSE(reveal.is_revealing());
    h.frames(8);
    EXPECT_EQ(text.text(), "平溪天燈");
}

TEST_F(TextRevealTest, RestartBeginsAgainFromTheFirstCharacter)
{
    TextReveal& reveal = reveal_on("十分瀑布");
    // At four characters a second the line is complete after 1 s, so this restart starts from a
    // finished reveal.
    h.run_for(1.5f);
    reveal.restart();
    EXPECT_TRUE(reveal.is_revealing());
    EXPECT_EQ(text.text(), "____");
    h.run_for(0.5f);
    EXPECT_EQ(text.text(), "十分__");
}

TEST_F(TextRevealTest, AFinishedRevealLeavesTheFrameUntilItStartsAgain)
{
    TextReveal& reveal = reveal_on("平溪");
    h.frame();
    EXPECT_TRUE(reveal.is_updating());
    h.run_for(1.0f);
    EXPECT_FALSE(reveal.is_updating()) << "a shown line costs a frame nothing";
    reveal.restart();
    EXPECT_TRUE(reveal.is_updating());
    h.run_for(0.25f);
    EXPECT_EQ(text.text(), "平_");
    object.set_active(false);
    object.set_active(true);
    EXPECT_TRUE(reveal.is_updating()) << "shown again, it reveals again";
}

TEST_F(TextRevealTest, NoTextStaysNoText)
{
    reveal_on(std::nullopt);
    EXPECT_EQ(text.text(), std::nullopt);
    h.run_for(0.5f);
    EXPECT_EQ(text.text(), std::nullopt) << "not empty text";
}

// A restart replays the text taken earlier and overwrites what was set on the widget since;
// switching off and on makes the effect read the widget again, here three characters and so three
// placeholders.
TEST_F(TextRevealTest, TakesTheWidgetsTextOnlyWhenSwitchedOn)
{
    TextReveal& reveal = reveal_on("舊句");
    h.run_for(1.0f);
    text.set_text("新句子");
    reveal.restart();
    h.run_for(1.0f);
    EXPECT_EQ(text.text(), "舊句") << "on all along, it keeps the text it took";

    reveal.set_enabled(false);
    text.set_text("新句子");
    reveal.set_enabled(true);
    EXPECT_EQ(text.text(), "___");
    h.run_for(1.0f);
    EXPECT_EQ(text.text(), "新句子");
}

TEST_F(TextRevealTest, RestartWhileHiddenLeavesTheWidgetAlone)
{
    TextReveal& reveal = reveal_on("甲");
    h.run_for(1.0f);
    object.set_active(false);
    text.set_text("乙丙");
    // Writing the kept 甲 here would destroy the text set while hidden, which the effect is to take
    // when it is shown again.
    reveal.restart();
    EXPECT_EQ(text.text(), "乙丙");
    object.set_active(true);
    h.run_for(1.0f);
    EXPECT_EQ(text.text(), "乙丙");
}

TEST_F(TextRevealTest, HiddenHalfwayKeepsTheWholeText)
{
    reveal_on("菁桐車站");
    h.run_for(0.25f);
    ASSERT_EQ(text.text(), "菁___");
    // Hiding puts the full line back. Otherwise the next activation would take "菁___" as the text
    // to reveal.
    object.set_active(false);
    EXPECT_EQ(text.text(), "菁桐車站");
    object.set_active(true);
    EXPECT_EQ(text.text(), "____") << "shown again, it reveals the whole line again";
    h.run_for(1.0f);
    EXPECT_EQ(text.text(), "菁桐車站");
}

TEST_F(TextRevealTest, WithoutPlaceholderOrSpeedTheTextShowsAsItComes)
{
    // A quarter second at speed 4 reveals one character. An empty placeholder leaves the rest out
    // altogether, and speed 0 shows the whole text at once.
    const struct {
        float speed;
        const char* placeholder;
        const char* after_quarter_second;
    } cases[] = {{4.0f, "", "老"}, {4.0f, "。", "老。。"}, {0.0f, "_", "老街口"}};
    for (const auto& c : cases) {
        SceneHarness fresh;
        SceneObject& line = fresh.world().create("Line");
        Text& shown = line.add_component<Text>();
        shown.set_text("老街口");
        TextReveal& effect = line.add_component<TextReveal>();
        effect.characters_per_second = c.speed;
        effect.placeholder = c.placeholder;
        // No Building scope is used here, so the settings arrive after the component was added and
        // the restart makes the reveal run under them.
        effect.restart();
        fresh.run_for(0.25f);
        EXPECT_EQ(shown.text(), c.after_quarter_second) << c.speed << " '" << c.placeholder << "'";
    }
}

} // namespace
} // namespace pingxi
