/*
 * Checks drawn text by the pixels it leaves. The fixture puts one Text on a canvas; a test changes
 * its words, box or focus, then ink() renders the world into the shared image and counts what
 * differs from the sky. Each render overwrites that image, so a comparison of two pictures needs a
 * copy of the first. The remaining tests draw nothing: they check the messages for a font that
 * cannot be opened, the decoding of UTF-8 and the breaking of lines.
 */
#include "platform/render/software_renderer.h"
#include "platform/render/text_layout.h"
#include "platform/sdl/ttf_glyph_source.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/utf8.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace pingxi {
namespace {

using testing::SceneHarness;

// Returns null after recording the failure, since a fatal assertion cannot stand in a function
// that returns a value. The drawing tests therefore begin with ASSERT_TRUE(font).
std::unique_ptr<TtfGlyphSource> open_default_font()
{
    std::string error;
    auto font = TtfGlyphSource::open(TtfGlyphSource::default_file, TtfGlyphSource::default_family, error);
    EXPECT_TRUE(font) << error;
    return font;
}

class TextDrawing : public ::testing::Test {
protected:
    TextDrawing() : font(open_default_font()), renderer(font.get())
    {
        h.world().set_screen_size({540.0f, 960.0f});
        auto& canvas = h.world().create("Canvas");
        canvas.add_component<Canvas>();
        canvas.add_component<UiRect>();
        auto& object = h.world().create("Text", &canvas);
        rect = &object.add_component<UiRect>();
        rect->size_delta = {400.0f, 200.0f};
        text = &object.add_component<Text>();
        text->font_size = 40.0f;
    }

    // Rows of the image holding ink (anything other than the sky).
    struct Ink {
        int pixels = 0;
        // Both rows stay at -1 when there is no ink.
        int top = -1;
        int bottom = -1;
    };
    Ink ink()
    {
        renderer.render(h.world(), image);
        const std::uint32_t sky = pack_color(renderer.sky_color) | opaque_alpha;
        Ink found;
        for (int row = 0; row < image.height; ++row)
            for (int x = 0; x < image.width; ++x)
                if (image.at(x, row) != sky) {
                    ++found.pixels;
                    found.top = found.top < 0 ? row : found.top;
                    found.bottom = row;
                }
        return found;
    }

    SceneHarness h;
    // Declared before the renderer, which is given its raw pointer: members are destroyed in
    // reverse order, so the font outlives the renderer.
    std::unique_ptr<TtfGlyphSource> font;
    SoftwareRenderer renderer;
    RgbaImage image;
    UiRect* rect = nullptr;
    Text* text = nullptr;
};

TEST_F(TextDrawing, ChineseCharactersLeaveInkInsideTheirRectangle)
{
    ASSERT_TRUE(font);
    text->set_text("平溪老街");
    const Ink drawn = ink();
    EXPECT_GT(drawn.pixels, 200);
    // The rectangle is 200 high round the centre of a 960 high screen.
    EXPECT_GE(drawn.top, 380);
    EXPECT_LE(drawn.bottom, 580);
}

TEST_F(TextDrawing, NoTextAndEmptyTextLeaveNoInk)
{
    ASSERT_TRUE(font);
    for (const std::optional<std::string>& shown : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        text->set_text(shown);
        EXPECT_EQ(ink().pixels, 0);
    }
}

TEST_F(TextDrawing, LongTextWrapsInsideItsWidth)
{
    ASSERT_TRUE(font);
    text->set_text("十分瀑布");
    const Ink one_line = ink();
    // Sixteen characters at font size 40 want about 640, more than the box's 400.
    text->set_text("十分瀑布十分瀑布十分瀑布十分瀑布");
    const Ink wrapped = ink();
    // The ink of two lines spans one line's ink plus the step down to the next line, and that step
    // is larger than the ink is high.
    EXPECT_GT(wrapped.bottom - wrapped.top, 2 * (one_line.bottom - one_line.top));
}

TEST_F(TextDrawing, ABoxWithNoWidthShowsNoText)
{
    ASSERT_TRUE(font);
    const struct {
        const char* name;
        Vec2 size;
        float turn_about_up; // degrees
        bool inked;
    } cases[] = {
        {"upright", {400.0f, 200.0f}, 0.0f, true},
        {"turned part way", {400.0f, 200.0f}, 60.0f, true},
        {"turned edge-on", {400.0f, 200.0f}, 90.0f, false},
        {"zero wide", {0.0f, 200.0f}, 0.0f, false},
    };
    text->set_text("照片背面的故事");
    // Each case sets both the size and the turn, so nothing carries over. At 60 degrees the box
    // still looks about half as wide, as the cosine is 0.5; at 90 nothing of its width is left.
    // Line breaking takes width 0 as no limit, so it would not by itself empty the zero wide box.
    for (const auto& c : cases) {
        rect->size_delta = c.size;
        rect->object().transform().set_euler_angles({0.0f, c.turn_about_up, 0.0f});
        EXPECT_EQ(ink().pixels > 0, c.inked) << c.name;
    }
}

TEST_F(TextDrawing, AFocusedFieldShowsACaretAfterItsText)
{
    ASSERT_TRUE(font);
    auto& field = text->object().add_component<InputField>();
    field.text_component = text;
    field.text = "菁桐";
    h.frame(); // the field shows its text
    // Called for the picture alone, which is copied because the render after the focus overwrites
    // it.
    ink();
    const RgbaImage before = image;
    field.set_focused(true);
    ink();
    // What the focus adds is a thin upright bar right of the text's ink.
    int rightmost_text = -1, caret_pixels = 0, caret_left = image.width;
    for (int row = 0; row < image.height; ++row)
        for (int x = 0; x < image.width; ++x) {
            if (before.at(x, row) != pack_color(renderer.sky_color))
                rightmost_text = std::max(rightmost_text, x);
            if (image.at(x, row) != before.at(x, row)) {
                ++caret_pixels;
                caret_left = std::min(caret_left, x);
            }
        }
    EXPECT_GT(caret_pixels, 20);
    // With the text's ink ending at column 100, the caret may start at columns 99 to 111. Had
    // nothing changed, caret_left would still be the image's width and fail the upper bound.
    EXPECT_GT(caret_left, rightmost_text - 2);
    EXPECT_LT(caret_left, rightmost_text + 12);
}

TEST(TtfGlyphSource, AMissingFileOrFaceSaysWhich)
{
    std::string error;
    EXPECT_FALSE(TtfGlyphSource::open("/nonexistent/font.ttc", TtfGlyphSource::default_family, error));
    EXPECT_NE(error.find("/nonexistent/font.ttc"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(TtfGlyphSource::open(TtfGlyphSource::default_file, "No Such Family", error));
    EXPECT_NE(error.find("No Such Family"), std::string::npos) << error;
}

TEST(TextLayout, MalformedUtf8BecomesReplacementCharacters)
{
    EXPECT_EQ(utf8::decode("平a"), U"平a");
    // Each byte that cannot be decoded gives one replacement character, and reading goes on at the
    // next byte, so the x after the overlong pair survives.
    EXPECT_EQ(utf8::decode("\xe5\xb9"), U"\ufffd\ufffd");      // cut short
    EXPECT_EQ(utf8::decode("\xc0\xafx"), U"\ufffd\ufffdx");    // overlong
    EXPECT_EQ(utf8::decode("\xed\xa0\x80"), U"\ufffd\ufffd\ufffd"); // a surrogate
}

TEST(TextLayout, LinesBreakAtSpacesOrBetweenCharacters)
{
    auto ten = [](char32_t) { return 10; };
    struct Case {
        std::u32string text;
        int width;
        std::vector<std::u32string> lines;
    };
    // At 10 a character, "ab cd" is 50 wide and just fits in 50; at 30 it breaks at the space,
    // which neither line keeps. "abcdef" at 25 puts two on a line, as a third would make 30. In
    // "a。" at 10 the stop does begin a line, since taking the a along would leave the first line
    // empty. Empty text still gives one empty line.
    const Case cases[] = {
        {U"ab cd", 0, {U"ab cd"}},
        {U"ab cd", 30, {U"ab", U"cd"}},
        {U"ab cd ef", 50, {U"ab cd", U"ef"}},
        {U"平溪老街到了", 40, {U"平溪老街", U"到了"}},
        // Closing punctuation never begins a line: the character before it comes along.
        {U"平溪老街。到了", 40, {U"平溪老", U"街。到了"}},
        {U"平溪老街」，好", 40, {U"平溪老", U"街」，好"}},
        {U"a。", 10, {U"a", U"。"}},
        {U"abcdef", 25, {U"ab", U"cd", U"ef"}},
        {U"a\n\nb", 100, {U"a", U"", U"b"}},
        {U"", 100, {U""}},
    };
    for (const Case& c : cases) {
        const auto lines = break_lines(c.text, c.width, ten);
        std::vector<std::u32string> got;
        for (const TextLine& line : lines) {
            got.push_back(c.text.substr(line.begin, line.end - line.begin));
            // Width 0 means no limit, so there is nothing to hold the line to.
            if (c.width > 0) {
                EXPECT_LE(line.width, c.width);
            }
        }
        EXPECT_EQ(got, c.lines) << c.width;
    }
}

} // namespace
} // namespace pingxi
