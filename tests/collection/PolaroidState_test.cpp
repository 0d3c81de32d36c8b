/*
 * Checks how an album slot turns a stored key into a picture and a preview. The fixture builds a
 * hidden page whose eight slots share one card; tests write keys, show the page for a frame and
 * compare sprites by address. Showing the page sets each photograph's Get from its key, a later
 * frame redraws the slot from Get, and Preview copies the photograph onto the card. Keys therefore
 * have to be written before the page is shown.
 */
#include "collection/PolaroidState.h"

#include "collection/Polaroid.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "state/ProgressKeys.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace pingxi {
namespace {

using testing::SceneHarness;

// Hands back the object it was given, so a reference member can be created and hidden in a single
// initialiser.
SceneObject& hidden_in_album(SceneObject& object)
{
    object.set_active(false);
    return object;
}

// An album page, hidden until the player turns to it, with one slot per
// photograph, and the preview card that every slot shares.
struct PolaroidStateTest : ::testing::Test {
    static constexpr int slot_count = 8;

    PolaroidStateTest()
    {
        for (int n = 1; n <= slot_count; ++n) {
            Polaroid& photo = photos[n - 1];
            photo.ID = ProgressKeys::PolaroidPingXi(n);
            photo.Photo = &pictures[n - 1];
            photo.LockPhoto = &locked;
            photo.HandWrite = &titles[n - 1];
            photo.Story = "第" + std::to_string(n) + "張\n故事";

            SceneObject& slot_object = h.world().create("Slot" + std::to_string(n), &page);
            auto& slot = slot_object.add_component<PolaroidState>();
            slot.Polaroid = &photo;
            slot.Photo = &slot_object.add_component<Image>();
            slot.PolaroidPreview = &card;
            slot.PreviewPhoto = &preview_photo;
            slot.PreviewTitle = &preview_title;
            slot.PreviewStory = &preview_story;
            slot.StoryHeight = &story_box;
            slots[n - 1] = &slot;
        }
    }

    void show_page()
    {
        page.set_active(true);
        h.frame();
    }
    void got_key(int n, int value) { h.prefs().set_int(ProgressKeys::PolaroidPingXi(n), value); }
    const Sprite* slot_picture(int n) const { return slots[n - 1]->Photo->sprite; }

    // Declared first because the page, card and preview members below are created from its world
    // in their own initialisers.
    SceneHarness h;
    Sprite locked{"locked", 1, 1, {0}};
    std::array<Sprite, slot_count> pictures;
    std::array<Sprite, slot_count> titles;
    std::array<Polaroid, slot_count> photos;
    std::array<PolaroidState*, slot_count> slots{};

    SceneObject& page = hidden_in_album(h.world().create("AlbumPage"));
    SceneObject& card = hidden_in_album(h.world().create("PolaroidPreview"));
    Image& preview_photo = h.world().create("Photo", &card).add_component<Image>();
    Image& preview_title = h.world().create("Title", &card).add_component<Image>();
    SceneObject& story_object = h.world().create("Story", &card);
    Text& preview_story = story_object.add_component<Text>();
    UiRect& story_box = story_object.add_component<UiRect>();
};

TEST_F(PolaroidStateTest, SlotsShowThePhotographsWhoseKeyIsOneAndLockTheRest)
{
    got_key(2, 1);
    got_key(5, 1);
    got_key(7, 2); // only 1 means got
    show_page();
    for (int n = 1; n <= slot_count; ++n) {
        bool got = n == 2 || n == 5;
        SCOPED_TRACE(n);
        EXPECT_EQ(photos[n - 1].Get, got);
        EXPECT_EQ(slot_picture(n), got ? &pictures[n - 1] : &locked);
    }
}

TEST_F(PolaroidStateTest, KeyIsReadEachTimeThePageIsShown)
{
    show_page();
    EXPECT_EQ(slot_picture(3), &locked);
    // Showing the page again is what brings the new key in; a slot that read it only once would
    // still show the locked sprite.
    page.set_active(false);
    got_key(3, 1);
    show_page();
    EXPECT_EQ(slot_picture(3), &pictures[2]);
}

TEST_F(PolaroidStateTest, PhotographEarnedWhileThePageIsShownAppearsOnTheNextFrame)
{
    show_page();
    // Only the flag changes here and the key stays unset, so the new picture can come only from
    // Get.
    photos[4].Get = true;
    EXPECT_EQ(slot_picture(5), &locked);
    h.frame();
    EXPECT_EQ(slot_picture(5), &pictures[4]);
}

TEST_F(PolaroidStateTest, PreviewOfAGotPhotographFillsTheCard)
{
    got_key(4, 1);
    show_page();
    slots[3]->Preview();
    EXPECT_TRUE(card.active_self());
    EXPECT_EQ(preview_photo.sprite, &pictures[3]);
    EXPECT_EQ(preview_title.sprite, &titles[3]);
    EXPECT_EQ(preview_story.text(), "第4張\n故事");
}

TEST_F(PolaroidStateTest, PreviewOfALockedSlotOpensNothing)
{
    show_page();
    // A text set beforehand tells an untouched card from one filled with an empty story.
    preview_story.set_text("之前");
    slots[0]->Preview();
    EXPECT_FALSE(card.active_self());
    EXPECT_EQ(preview_photo.sprite, nullptr);
    EXPECT_EQ(preview_story.text(), "之前");
}

// Builds a story of exactly that many characters, counting the breaks, which all sit at the end:
// lines_of(8, 6) gives three glyphs and then five newlines. With fewer characters than lines - 1
// it would have fewer lines than asked.
std::string lines_of(int characters, int lines, const std::string& glyph = "a")
{
    std::string story;
    for (int i = 0, breaks = lines - 1; i < characters; ++i)
        story += i >= characters - breaks ? "\n" : glyph;
    return story;
}

TEST_F(PolaroidStateTest, StoryBoxFitsTheLinesOrTheLength)
{
    struct Case {
        std::string story;
        float height;
    };
    // The heights all equal 80 times the larger of two numbers: line count plus one, and length
    // divided by 18, rounded down. For 100 characters on 3 lines that is max(4, 5), so 400; for 8
    // on 6 lines max(7, 0), so 560.
    const Case cases[] = {
        {"", 160.0f},
        {lines_of(35, 1), 160.0f},
        {lines_of(72, 1), 320.0f},
        {lines_of(100, 3), 400.0f},
        {lines_of(40, 4), 400.0f},
        {lines_of(8, 6), 560.0f},
        // 54 characters of three bytes each: 3 lines by length.
        {lines_of(54, 1, "燈"), 240.0f},
    };
    got_key(1, 1);
    show_page();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        photos[0].Story = c.story;
        slots[0]->Preview();
        EXPECT_EQ(story_box.size(), (Vec2{0.0f, c.height}));
    }
}

} // namespace
} // namespace pingxi
