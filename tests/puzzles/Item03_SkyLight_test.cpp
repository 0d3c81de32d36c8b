/*
 * Checks a puzzle in which lanterns carrying parts of characters rise over a board and are dragged
 * into four slots. Some tests call SkyLightCheck directly to fill slots and read the status text
 * after a frame; others press, drag and release on the screen, with pixel() and at() translating
 * between pixels and canvas points. Lanterns are born in pairs as time runs, so a test has to run
 * frames before it can take one. The last test covers UIDrag alone, on a canvas of its own.
 */
#include "puzzles/Item03_SkyLight.h"

#include "collection/Item.h"
#include "collection/Polaroid.h"
#include "platform/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "puzzles/Item03_SkyLightText.h"
#include "puzzles/UIDrag.h"
#include "state/ProgressKeys.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pingxi {
namespace {

using testing::SceneHarness;

// The digit that ends a label is the slot the part belongs to. A slot can have more places than
// labels: slot 3 has three places but two labels, so a label may fill more than one.
const std::vector<std::string> needed{"石1", "山1", "灰1", "土2", "日2", "勿2", "一2", "口3", "力3", "口4", "非4"};

// A null parent makes the object a root, as the canvas needs to be here.
SceneObject& ui_object(World& world, const std::string& name, SceneObject* parent, Vec2 size)
{
    SceneObject& object = world.create(name, parent);
    object.add_component<UiRect>().size_delta = size;
    return object;
}

// The puzzle's panel on a full-screen canvas: board and solved view, the slot
// row named "TapLine", the lanterns' parent, and a lantern template with its
// drop effect. The general set holds two labels of no slot.
struct SkyLightScene {
    explicit SkyLightScene(int solved_before = 0)
    {
        canvas.add_component<Canvas>();
        canvas.add_component<CanvasScaler>();
        item.ID = "Item03_SkyLight";
        photo.ID = ProgressKeys::PolaroidPingXi(3);
        // Written before any frame runs, so a value of 1 makes the puzzle open solved.
        h.prefs().set_int(ProgressKeys::ItemComplete(item.ID), solved_before);

        light_template.add_component<Image>();
        auto& light = light_template.add_component<Item03_SkyLight>();
        light.Destory_VFX = &effect;
        // The template sits inactive under the board and not under born, so lanterns() does not
        // count it.
        light_template.set_active(false);
        effect.set_active(false);

        puzzle.Item = &item;
        puzzle.GetPolaroid = &photo;
        puzzle.Complete_Obj = {&board, &solved};
        puzzle.State_txt = &board.add_component<Text>();
        puzzle.SkyLight = &light_template;
        puzzle.SkyLightBorn = &born;
        puzzle.SkyLight_Image = {&picture, &picture};
        // Both labels end in 0, a number no slot has, so dropping either can only be an error.
        puzzle.SkyLight_txt = {"木0", "水0"};
        puzzle.SkyLight_righttxt = needed;
        // One picture for each needed label: the two lists are kept the same length.
        puzzle.SkyLight_rightImage.assign(needed.size(), &picture);
    }

    // Reads the present children of born in their order, and the tests take the last as the later
    // lantern. The pointers are good only until a lantern is removed, so ask again after running
    // frames.
    std::vector<Item03_SkyLight*> lanterns() const
    {
        std::vector<Item03_SkyLight*> found;
        for (std::size_t i = 0; i < born.child_count(); ++i)
            if (auto* light = born.child(i).get_component<Item03_SkyLight>())
                found.push_back(light);
        return found;
    }
    // The pixel of a canvas point: the canvas's centre is the screen's, at
    // the scaler's pixels per unit.
    Vec2 pixel(Vec2 on_canvas) const
    {
        const Vec2 screen = h.world().screen_size();
        // On a 540 x 960 screen the 1080-wide canvas has 0.5 pixels per unit, so canvas point
        // (100, -700) becomes (270 + 50, 480 - 350) = (320, 130).
        return screen * 0.5f + on_canvas * canvas.get_component<UiRect>()->pixels_per_unit();
    }
    // The result can go straight into pixel(): panel, board and born all have the canvas's size,
    // so a lantern's anchored position is also a canvas point.
    Vec2 at(const Item03_SkyLight& light) const
    {
        const Vec3 p = light.object().get_component<UiRect>()->anchored_position();
        return {p.x, p.y};
    }
    void fill(const std::string& label, int slot, int times = 1)
    {
        // Goes straight to the drop check with no lantern or finger involved. A frame has to run
        // before the status text is read.
        for (int i = 0; i < times; ++i)
            puzzle.SkyLightCheck(label, slot);
    }
    std::string status() const { return puzzle.State_txt->text().value_or("<no text>"); }

    // Mutable because pixel() is const but needs the world, and declared ahead of the objects that
    // are created in that world.
    mutable SceneHarness h;
    Item item;
    Polaroid photo;
    Sprite picture{"lantern", 1, 1, {0}};
    SceneObject& canvas = ui_object(h.world(), "Canvas", nullptr, {1080.0f, 1920.0f});
    SceneObject& panel = ui_object(h.world(), "Panel", &canvas, {1080.0f, 1920.0f});
    SceneObject& board = ui_object(h.world(), "Board", &panel, {1080.0f, 1920.0f});
    SceneObject& solved = ui_object(h.world(), "Solved", &panel, {1080.0f, 1920.0f});
    // The constructor hands this object to no field of the puzzle, so its name and its place in
    // the tree are what it can be found by.
    SceneObject& tap_line = ui_object(h.world(), "TapLine", &board, {1080.0f, 400.0f});
    SceneObject& born = ui_object(h.world(), "SkyLightBorn", &board, {1080.0f, 1920.0f});
    SceneObject& light_template = ui_object(h.world(), "SkyLight", &board, {160.0f, 200.0f});
    SceneObject& effect = ui_object(h.world(), "Destory_VFX", &board, {100.0f, 100.0f});
    Item03_SkyLightText& puzzle = panel.add_component<Item03_SkyLightText>();
};

TEST(SkyLightPuzzle, OpensWithEmptySlotsAndThePairOfLanternsOfItsFirstFrame)
{
    SkyLightScene s;
    s.h.frame();
    EXPECT_EQ(s.status(), ">(0/3,0/4,0/3,0/2)_\n>Translation of (0/4)_\n>error (0)_");
    ASSERT_EQ(s.lanterns().size(), 2u);
    for (const Item03_SkyLight* light : s.lanterns()) {
        EXPECT_GE(s.at(*light).x, -380.0f);
        EXPECT_LT(s.at(*light).x, 380.0f);
        EXPECT_EQ(light->object().name(), "SkyLight " + light->Text) << "named after its part";
    }
    s.h.run_for(1.0f);
    EXPECT_EQ(s.lanterns().size(), 2u);
    // Now 2.25 s after the first pair, a quarter of a second past the time the second is due.
    s.h.run_for(1.25f);
    EXPECT_EQ(s.lanterns().size(), 4u) << "a pair every two seconds";
}

TEST(SkyLightPuzzle, DropsOfNoSlotTheWrongSlotOrAFullSlotAreErrors)
{
    struct Case {
        const char* label;
        int slot;
    };
    // One case for each way to fail: a label of no slot, a slot 1 label in slot 2, a slot 4 label
    // in slot 3 although that slot takes a 口 of its own, and a fitting label in a full slot. The
    // last depends on slot 1 being filled beforehand.
    const Case errors[] = {{"木0", 1}, {"石1", 2}, {"口4", 3}, {"石1", 1}};
    SkyLightScene s;
    s.fill("石1", 1, 3); // repeats fill a slot too
    for (const Case& c : errors)
        s.fill(c.label, c.slot);
    s.h.frame();
    // A full slot shows its finished character in place of the count and raises the translation to
    // 1/4. The four errors leave the other slots empty.
    EXPECT_EQ(s.status(), ">(碳,0/4,0/3,0/2)_\n>Translation of (1/4)_\n>error (4)_");
}

TEST(SkyLightPuzzle, NeededLanternsComeOnlyFromPartsThatStillFillAPlace)
{
    SkyLightScene s;
    s.fill("石1", 1, 3);
    s.fill("土2", 2, 4);
    // These three drops leave one place open in slot 3, which 口3 can still fill but 力3 cannot, and
    // one in slot 4 for 非4.
    s.fill("口3", 3);
    s.fill("力3", 3);
    s.fill("口4", 4);
    s.h.frame();
    // Twenty seconds bring about ten more pairs, enough to show which labels keep coming.
    s.h.run_for(20.0f);
    std::vector<std::string> offered;
    for (const Item03_SkyLight* light : s.lanterns())
        if (light->Text != "木0" && light->Text != "水0")
            offered.push_back(light->Text);
    // With no needed lantern at all, the loop below would check nothing and pass.
    ASSERT_FALSE(offered.empty());
    for (const std::string& label : offered)
        EXPECT_TRUE(label == "口3" || label == "非4") << label;
}

TEST(SkyLightPuzzle, TheFourthCharacterSolvesOnceAndStopsAllWork)
{
    SkyLightScene s;
    s.h.frame();
    s.fill("灰1", 1, 3);
    s.fill("日2", 2, 4);
    s.fill("口3", 3, 3);
    s.fill("口4", 4);
    // Brings the text up to three finished characters and one of two parts in slot 4, the content
    // it must keep once the puzzle is solved.
    s.h.frame();
    const std::string before = s.status();
    s.fill("非4", 4);
    s.h.frame();
    EXPECT_EQ(s.h.key(ProgressKeys::ItemComplete(s.item.ID)), 1);
    // The key was not set beforehand, so solving writes 2 even when the mission did not stand at
    // 1.
    EXPECT_EQ(s.h.key(ProgressKeys::MissionPingXi(3)), 2);
    EXPECT_EQ(s.h.key(s.photo.ID), 1);
    EXPECT_TRUE(s.photo.Get);
    EXPECT_TRUE(s.solved.active_self());
    EXPECT_FALSE(s.board.active_self());
    EXPECT_EQ(s.status(), before) << "the text keeps its last content";
    EXPECT_EQ(s.h.world().device().vibration_count(), 1);
}

TEST(SkyLightPuzzle, ASolvedPuzzleOpenedAgainSpawnsNothing)
{
    SkyLightScene s(1);
    // Acts as a marker: a puzzle still at work would replace it with its own status, and would
    // send up several pairs in ten seconds.
    s.puzzle.State_txt->set_text(std::string("solved"));
    s.h.run_for(10.0f);
    EXPECT_TRUE(s.lanterns().empty());
    EXPECT_EQ(s.status(), "solved");
    EXPECT_TRUE(s.solved.active_self());
}

struct Drop {
    Vec2 release; // canvas point
    int slot;     // 0: back where it was taken
};

TEST(SkyLightPuzzle, ALanternLetGoInTheSlotRowLandsInTheSlotUnderIt)
{
    // The first four points lie in one slot each. Those at x = -250 and -190 fall between slots 1
    // and 2, and the last shares its x with the slot 2 case but lies too high at y = -500.
    const Drop drops[] = {
        {{-400.0f, -600.0f}, 1},
        {{-110.0f, -560.0f}, 2},
        {{100.0f, -700.0f}, 3},
        {{400.0f, -540.0f}, 4},
        {{-250.0f, -600.0f}, 0},
        {{-190.0f, -600.0f}, 0},
        {{-110.0f, -500.0f}, 0},
    };
    for (const Drop& drop : drops) {
        SkyLightScene s;
        s.puzzle.SkyLight_txt = {"口3", "口3"};
        // With one label everywhere, whichever lantern is taken fits slot 3 and is an error in the
        // others. The length stays that of needed, so it still matches the pictures.
        s.puzzle.SkyLight_righttxt.assign(needed.size(), "口3");
        s.h.frame();
        // The later lantern is drawn over the earlier one.
        Item03_SkyLight& light = *s.lanterns().back();
        const Vec2 start = s.at(light);
        s.h.press(s.pixel(start));
        // Read again after the press, since a lantern that rises may have left start by then.
        const Vec2 taken = s.at(light);
        // The drag begins at the first movement; from there the lantern
        // keeps its distance to the finger.
        const Vec2 grabbed = start + Vec2{0.0f, 10.0f};
        // The bracket is the lantern's distance from the finger when the drag begins. If taken
        // equals start it is (0, -10), so a release at (100, -700) needs the finger at (100,
        // -690).
        const Vec2 finger = drop.release - (taken - grabbed);
        s.h.drag_to(s.pixel(grabbed));
        s.h.drag_to(s.pixel(finger));
        EXPECT_NEAR(s.at(light).x, drop.release.x, 0.01f);
        EXPECT_NEAR(s.at(light).y, drop.release.y, 0.01f) << "the lantern follows the finger";
        s.h.release(s.pixel(finger));
        s.h.frame();
        const std::string slot3 = drop.slot == 3 ? "1/3" : "0/3";
        if (drop.slot == 0) {
            EXPECT_EQ(s.lanterns().size(), 2u);
            EXPECT_EQ(s.status(), ">(0/3,0/4,0/3,0/2)_\n>Translation of (0/4)_\n>error (0)_");
            // Only x is compared, because a free lantern's y changes as it rises.
            EXPECT_NEAR(light.object().get_component<UiRect>()->anchored_position().x, taken.x, 0.01f);
        } else {
            // Right slot or wrong, the drop uses up the lantern, so light must not be read in this
            // branch.
            EXPECT_EQ(s.lanterns().size(), 1u) << drop.slot;
            EXPECT_EQ(s.status(), ">(0/3,0/4," + slot3 + ",0/2)_\n>Translation of (0/4)_\n>error ("
                + std::to_string(drop.slot == 3 ? 0 : 1) + ")_");
            EXPECT_EQ(s.tap_line.child_count(), 1u) << "the drop's effect";
            s.h.run_for(5.25f);
            EXPECT_EQ(s.tap_line.child_count(), 0u) << "gone after five seconds";
        }
    }
}

TEST(SkyLightPuzzle, ClosingThePuzzleAfterADropTakesTheDropsEffectWithIt)
{
    // Seconds from the drop to the bag's closing, and back to its opening.
    const float closes_after[] = {0.1f, 2.0f, 4.9f, 5.5f};
    // The first three times close the puzzle during the effect's five seconds, the last one after
    // them.
    for (const float closing : closes_after) {
        SCOPED_TRACE("closed " + std::to_string(closing) + " s after the drop");
        SkyLightScene s;
        s.puzzle.SkyLight_txt = {"口3", "口3"};
        s.puzzle.SkyLight_righttxt.assign(needed.size(), "口3");
        s.h.frame();
        Item03_SkyLight& light = *s.lanterns().back();
        const Vec2 start = s.at(light);
        s.h.press(s.pixel(start));
        s.h.drag_to(s.pixel(start + Vec2{0.0f, 10.0f}));
        s.h.drag_to(s.pixel({100.0f, -700.0f}));
        s.h.release(s.pixel({100.0f, -700.0f}));
        s.h.frame();
        // Without an effect to begin with, the zero expected at the end would prove nothing.
        ASSERT_EQ(s.tap_line.child_count(), 1u) << "the drop's effect";

        s.h.run_for(closing);
        s.panel.set_active(false);
        // Longer than the effect's five seconds, so its time runs out while the panel is closed.
        s.h.run_for(6.0f);
        s.panel.set_active(true);
        // In the 0.1 s case the panel has been open for only about 0.6 s since the drop, so the
        // effect cannot have gone by using up five seconds of open time.
        s.h.run_for(0.5f);
        EXPECT_EQ(s.tap_line.child_count(), 0u) << "no effect is left standing in the slot row";
    }
}

TEST(SkyLightPuzzle, TheFingerIsFollowedOnAScreenOfAnySize)
{
    SkyLightScene s;
    // Differs from 540 x 960 in shape as well as size. pixel() asks for the size and the scale at
    // each call, so it follows the change.
    s.h.world().set_screen_size({720.0f, 1600.0f});
    s.h.frame();
    // The later lantern is drawn over the earlier one.
        Item03_SkyLight& light = *s.lanterns().back();
    const Vec2 start = s.at(light);
    s.h.press(s.pixel(start));
    s.h.drag_to(s.pixel(start + Vec2{0.0f, 1.0f}));
    const Vec2 taken = s.at(light);
    // The drag began one unit above start, so the finger has moved by (200, 301 - 1) = (200, 300)
    // since then.
    s.h.drag_to(s.pixel(start + Vec2{200.0f, 301.0f}));
    EXPECT_NEAR(s.at(light).x - taken.x, 200.0f, 0.05f);
    EXPECT_NEAR(s.at(light).y - taken.y, 300.0f, 0.05f);
}

TEST(SkyLightPuzzle, LanternsRiseAndShrinkAwayAtTheTopOfTheirCourse)
{
    SkyLightScene s;
    s.h.frame();
    // The slowest rise, 50 a second, takes under 23 s from -580 to 550.
    s.h.run_for(24.0f);
    int shrinking = 0;
    for (const Item03_SkyLight* rising : s.lanterns()) {
        const float y = s.at(*rising).y;
        EXPECT_LT(y, 550.0f) << "gone before the top";
        // Above the middle the scale falls evenly to nothing at 550: at y = 275 it is 1 - 275 /
        // 550 = 0.5. Up to 0 it stays at full size.
        if (y > 0.0f) {
            ++shrinking;
            EXPECT_NEAR(rising->object().transform().local_scale.x, 1.0f - y / 550.0f, 1e-3f);
        } else {
            EXPECT_EQ(rising->object().transform().local_scale.x, 1.0f);
        }
    }
    EXPECT_GT(shrinking, 0);
    // A pair every two seconds for 24 s would make at least 24 lanterns if none had left.
    EXPECT_LT(s.lanterns().size(), 24u) << "the first pair is gone";
}

TEST(UIDrag, FollowsThePointerInsideItsBox)
{
    SceneHarness h;
    SceneObject& canvas = ui_object(h.world(), "Canvas", nullptr, {1080.0f, 1920.0f});
    canvas.add_component<Canvas>();
    canvas.add_component<CanvasScaler>();
    SceneObject& knob = ui_object(h.world(), "Knob", &canvas, {100.0f, 100.0f});
    auto& drag = knob.add_component<UIDrag>();
    // The lengths limit the distance from the centre and are not full widths: the last drag stops
    // at 200 and -100.
    drag.XLength = 200;
    drag.YLength = 100;
    h.frame();
    const Vec2 centre = h.world().screen_size() * 0.5f;
    h.press(centre);
    // The drag begins with the first movement, where the pointer is then.
    h.drag_to(centre + Vec2{1.0f, 0.0f});
    // The first pixel went into starting the drag, so 25 pixels across and 10 up count, which
    // makes 50 and 20 units.
    h.drag_to(centre + Vec2{26.0f, 10.0f});
    EXPECT_NEAR(knob.transform().local_position.x, 50.0f, 0.01f) << "two canvas units a pixel at 540 x 960";
    EXPECT_NEAR(knob.transform().local_position.y, 20.0f, 0.01f);
    // From the start of the drag this is 399 pixels right and 300 down, or 798 and -600 units, so
    // both axes are held at their limits.
    h.drag_to(centre + Vec2{400.0f, -300.0f});
    EXPECT_EQ(knob.transform().local_position, (Vec3{200.0f, -100.0f, 0.0f}));
    h.release(centre);
}

} // namespace
} // namespace pingxi
