/*
 * Checks how a rectangle's anchors, pivot, size delta and anchored position turn into a local
 * position, a size and an area on the screen. The parameterised tests lay out one widget in a
 * parent of fixed size and go through the conversion in both directions. The screen tests add a
 * canvas with a scaler, so that canvas units and pixels differ by a factor of two. The last test
 * takes the scaler alone and checks how it weighs width against height.
 */
#include "platform/ui/ui_rect.h"

#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

namespace pingxi {
namespace {

using testing::SceneHarness;

// Allows for rounding in the float arithmetic of the layout; what names the failing check.
void expect_near(Vec2 actual, Vec2 expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// Everything up to anchored is input; local and size are the results expected from it.
struct LayoutCase {
    const char* name;
    Vec2 parent_pivot;
    // Anchors are fractions of the parent's size, counted from its lower-left corner. Where both
    // are equal the widget hangs on a point; where they differ it stretches with the parent.
    Vec2 anchor_min;
    Vec2 anchor_max;
    Vec2 pivot;
    Vec2 size_delta;
    Vec2 anchored;
    // The anchor point plus anchored, measured from the parent's pivot. For "top-left point" the
    // corner is at (-200, 100), and adding (30, -40) gives (-170, 60). Between stretched anchors
    // the widget's pivot picks the point: along the top, pivot x = 0.5 gives x = 0.
    Vec2 local;
    Vec2 size;
};

// The parent is a 400 x 200 rectangle; local positions are from its pivot.
const LayoutCase layout_cases[] = {
    {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {10, 20}, {100, 50}},
    {"top-left point", {0.5f, 0.5f}, {0, 1}, {0, 1}, {0, 1}, {80, 40}, {30, -40}, {-170, 60}, {80, 40}},
    {"parent pivot low", {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {210, 120}, {100, 50}},
    {"stretched both ways", {0.5f, 0.5f}, {0, 0}, {1, 1}, {0, 0}, {-20, -10}, {10, 5}, {-190, -95}, {380, 190}},
    {"stretched along the top", {0.5f, 0.5f}, {0, 1}, {1, 1}, {0.5f, 1}, {0, 70}, {0, -50}, {0, 50}, {400, 70}},
    {"stretched down the right", {0.5f, 0.5f}, {1, 0}, {1, 1}, {1, 0.5f}, {60, -40}, {-5, 0}, {195, 0}, {60, 160}},
};

class UiRectLayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    UiRectLayoutTest()
    {
        // The panel has no parent rectangle for its anchors to span, so size_delta alone makes up
        // its size.
        parent_rect.size_delta = {400.0f, 200.0f};
        parent_rect.pivot = GetParam().parent_pivot;
        const LayoutCase& c = GetParam();
        rect.anchor_min = c.anchor_min;
        rect.anchor_max = c.anchor_max;
        rect.pivot = c.pivot;
        rect.size_delta = c.size_delta;
    }

    SceneHarness h;
    SceneObject& parent = h.world().create("Panel");
    UiRect& parent_rect = parent.add_component<UiRect>();
    SceneObject& object = h.world().create("Widget", &parent);
    UiRect& rect = object.add_component<UiRect>();
};

TEST_P(UiRectLayoutTest, AnchoredPositionAndLocalPositionAreOnePlace)
{
    const LayoutCase& c = GetParam();
    // The conversion depends on the anchors and the pivot, so these have to be set first, which
    // the constructor has done.
    rect.set_anchored_position({c.anchored.x, c.anchored.y, 3.0f});
    const Vec3 local = object.transform().local_position;
    expect_near({local.x, local.y}, c.local, "local from anchored");
    EXPECT_FLOAT_EQ(local.z, 3.0f);

    // Writes the transform directly, past the rectangle, so anchored_position has to follow from
    // the current local position. The anchor point stays where it is, so a shift by (7, -2) shows
    // up unchanged: for "top-left point", (-163, 58) must give (37, -42).
    object.transform().local_position = {c.local.x + 7.0f, c.local.y - 2.0f, 0.0f};
    const Vec3 anchored = rect.anchored_position();
    expect_near({anchored.x, anchored.y}, c.anchored + Vec2{7.0f, -2.0f}, "anchored from local");
}

TEST_P(UiRectLayoutTest, SizeIsTheAnchorsSpanPlusTheSizeDelta)
{
    // For "stretched both ways" the span is the whole 400 x 200 parent, and the delta of (-20,
    // -10) leaves 380 x 190.
    expect_near(rect.size(), GetParam().size, "size");
}

INSTANTIATE_TEST_SUITE_P(Anchors, UiRectLayoutTest, ::testing::ValuesIn(layout_cases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "top-left point" becomes "top_left_point". The names must
                             // also stay distinct after the change.
                             for (char& ch : name)
                                 if (ch == ' ' || ch == '-')
                                     ch = '_';
                             return name;
                         });

// The reference canvas of 1080 x 1920 on the default 540 x 960 screen: half
// a pixel per canvas unit.
struct ScreenAreaTest : ::testing::Test {
    ScreenAreaTest()
    {
        canvas.add_component<Canvas>();
        // Width and height give the same ratio, 540 / 1080 = 960 / 1920 = 0.5, so the match weight
        // makes no difference in these tests.
        canvas.add_component<CanvasScaler>();
        canvas.add_component<UiRect>();
    }

    UiRect& widget(Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot, Vec2 size_delta, Vec2 anchored)
    {
        auto& rect = h.world().create("Widget", &canvas).add_component<UiRect>();
        rect.anchor_min = anchor_min;
        rect.anchor_max = anchor_max;
        rect.pivot = pivot;
        rect.size_delta = size_delta;
        // Comes last, since the position is worked out from the anchors and the pivot set above.
        rect.set_anchored_position({anchored.x, anchored.y, 0.0f});
        return rect;
    }

    SceneHarness h;
    SceneObject& canvas = h.world().create("Canvas");
};

TEST_F(ScreenAreaTest, CanvasCoversTheScreenInReferenceUnits)
{
    // Nobody sets this size: it comes from the screen divided by the scale, 540 / 0.5 by 960 /
    // 0.5.
    expect_near(canvas.get_component<UiRect>()->size(), {1080.0f, 1920.0f}, "canvas size");
    const UiRect::Area full = widget({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).screen_area();
    expect_near(full.min, {0.0f, 0.0f}, "stretched min");
    expect_near(full.size, {540.0f, 960.0f}, "stretched size");
}

TEST_F(ScreenAreaTest, PointAnchoredWidgetLandsAtHalfScale)
{
    const UiRect& rect = widget({0, 0}, {0, 0}, {0, 0}, {200, 100}, {100, 50});
    // The area is in screen pixels: the corner at (100, 50) lands on (50, 25), and the 200 x 100
    // size shrinks to 100 x 50. The far corner is therefore (150, 75), the point tested as an edge
    // below.
    const UiRect::Area area = rect.screen_area();
    expect_near(area.min, {50.0f, 25.0f}, "min");
    expect_near(area.size, {100.0f, 50.0f}, "size");
    EXPECT_TRUE(rect.contains_screen_point({60.0f, 30.0f}));
    EXPECT_TRUE(rect.contains_screen_point({150.0f, 75.0f})) << "edges count";
    EXPECT_FALSE(rect.contains_screen_point({49.0f, 30.0f}));
    EXPECT_FALSE(rect.contains_screen_point({60.0f, 76.0f}));
}

TEST_F(ScreenAreaTest, NestedWidgetFollowsItsParent)
{
    UiRect& panel = widget({1, 1}, {1, 1}, {1, 1}, {400, 400}, {-40, -40});
    auto& child = h.world().create("Child", &panel.object()).add_component<UiRect>();
    // Ties the child's lower-left corner to that of the panel, so its anchored position is simply
    // the distance between the two corners.
    child.anchor_min = child.anchor_max = child.pivot = {0.0f, 0.0f};
    child.size_delta = {100.0f, 20.0f};
    child.set_anchored_position({10.0f, 10.0f, 0.0f});
    // The panel spans canvas x 640..1040, y 1480..1880 from the lower-left.
    const UiRect::Area area = child.screen_area();
    expect_near(area.min, {(640.0f + 10.0f) / 2.0f, (1480.0f + 10.0f) / 2.0f}, "min");
    expect_near(area.size, {50.0f, 10.0f}, "size");
}

TEST(CanvasScalerTest, MatchWeightBlendsWidthAndHeightInTheLogarithm)
{
    // The width ratio is 1080 / 1080 = 1 and the height ratio 1080 / 1920 = 0.5625. Halfway in the
    // logarithm is the square root of their product, 0.75, where a plain average would give
    // 0.78125.
    const struct {
        float match;
        float scale;
    } cases[] = {{0.0f, 1.0f}, {1.0f, 0.5625f}, {0.5f, 0.75f}};
    for (const auto& c : cases) {
        // The scaler needs neither canvas nor scene for this, as the screen size is passed in.
        CanvasScaler scaler;
        scaler.match_width_or_height = c.match;
        EXPECT_NEAR(scaler.scale_factor({1080.0f, 1080.0f}), c.scale, 1e-5f) << "match " << c.match;
    }
}

} // namespace
} // namespace pingxi
