/*
 * Builds small scenes, renders them in software into an image of 90 by 160 pixels and checks
 * single pixels. The fixture's helpers add cameras, meshes and full-screen widgets to one world,
 * and render draws that world into the shared image, which pixel_at and centre then read. A test
 * changes the scene and renders again to see the effect, so pixels read before the next render
 * belong to the old scene. Lit meshes are judged by loose colour ranges, while widgets and scene
 * sprites are mostly compared exactly. The tests cover depth, clipping, blending, panel cameras,
 * canvas order and masks.
 */
#include "platform/render/software_renderer.h"

#include "platform/camera.h"
#include "platform/halo.h"
#include "platform/render/camera_view.h"
#include "platform/render/mesh_renderer.h"
#include "platform/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_rect.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <memory>

namespace pingxi {
namespace {

using testing::SceneHarness;

constexpr Color red{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color green{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Color blue{0.0f, 0.0f, 1.0f, 1.0f};

class RendererTest : public ::testing::Test {
protected:
    RendererTest() { h.world().set_screen_size({90.0f, 160.0f}); }

    // With no turn the camera looks along positive z, so a camera at z -10 sees what stands at the
    // origin.
    Camera& camera_at(Vec3 position, Vec3 euler = Vec3(0.0f))
    {
        auto& object = h.world().create("Map Camera");
        object.transform().local_position = position;
        object.transform().set_local_euler_angles(euler);
        return object.add_component<Camera>();
    }

    // The mesh is moved into shared, constant storage. The caller gets the renderer back to change
    // its shading, switch it off or reach its object.
    MeshRenderer& mesh_at(const char* name, Mesh mesh, Vec3 position, Color color)
    {
        auto& object = h.world().create(name);
        object.transform().local_position = position;
        auto& renderer = object.add_component<MeshRenderer>();
        renderer.mesh = std::make_shared<const Mesh>(std::move(mesh));
        renderer.color = color;
        return renderer;
    }

    // A canvas filling the screen, and a widget filling the canvas.
    Image& full_screen_image(Color color, int sort_order = 0)
    {
        auto& canvas = h.world().create("Canvas");
        canvas.add_component<Canvas>().sort_order = sort_order;
        canvas.add_component<UiRect>();
        return stretched_image(canvas, color);
    }

    // Anchors at 0 and 1 with no extra size make the widget exactly as large as its parent. It is
    // added after the parent's present children, which decides what it covers.
    Image& stretched_image(SceneObject& parent, Color color)
    {
        auto& object = h.world().create("Image", &parent);
        auto& rect = object.add_component<UiRect>();
        rect.anchor_min = Vec2(0.0f);
        rect.anchor_max = Vec2(1.0f);
        rect.size_delta = Vec2(0.0f);
        auto& image = object.add_component<Image>();
        image.color = color;
        return image;
    }

    // The pixel at a screen point (origin bottom-left), as the camera gives it.
    std::uint32_t pixel_at(Vec2 screen) const
    {
        // Image rows run from the top and screen points from the bottom, so y is turned over: at a
        // height of 160, screen y 120 reads row 160 - 1 - 120 = 39. The point must lie on the
        // screen.
        return image.at(static_cast<int>(screen.x), image.height - 1 - static_cast<int>(screen.y));
    }
    std::uint32_t centre() const { return image.at(image.width / 2, image.height / 2); }
    // The alpha bits are forced on, so the comparison holds whatever alpha the sky colour carries.
    std::uint32_t sky() const { return pack_color(renderer.sky_color) | opaque_alpha; }
    void render() { renderer.render(h.world(), image); }

    SceneHarness h;
    SoftwareRenderer renderer;
    RgbaImage image;
};

// Shading darkens a lit box by an amount that depends on the face, so this asks for a clearly
// leading channel and not for an exact colour.
bool reddish(std::uint32_t p) { return red_of(p) > 100 && green_of(p) < 40 && blue_of(p) < 40; }
bool greenish(std::uint32_t p) { return green_of(p) > 100 && red_of(p) < 40 && blue_of(p) < 40; }

TEST_F(RendererTest, TheImageTakesTheScreenSizeAndShowsSkyWithoutACamera)
{
    // The box is there to prove a point: without a camera it must not appear, and the whole image
    // stays sky.
    mesh_at("box", Mesh::box(Vec3(2.0f)), {0, 0, 5}, red);
    render();
    ASSERT_EQ(image.width, 90);
    ASSERT_EQ(image.height, 160);
    for (std::uint32_t p : image.pixels)
        ASSERT_EQ(p, sky());
}

TEST_F(RendererTest, ABoxShowsWhereTheCameraSeesIt)
{
    const Camera& camera = camera_at({0, 0, -10});
    struct Case {
        Vec3 position;
    };
    const Case cases[] = {{{0, 0, 0}}, {{3, 0, 0}}, {{-2, 4, 5}}, {{0, -6, 10}}};
    for (const Case& c : cases) {
        auto& box = mesh_at("box", Mesh::box(Vec3(1.0f)), c.position, red);
        render();
        // The camera's own projection says where the box should be, so the test holds the renderer
        // and world_to_screen_point to the same answer.
        const Vec3 seen = camera.world_to_screen_point(c.position);
        EXPECT_TRUE(reddish(pixel_at({seen.x, seen.y}))) << c.position.x << "," << c.position.y << "," << c.position.z;
        // Right in the box's place, and nowhere far from it.
        EXPECT_EQ(pixel_at({seen.x > 45 ? 5.0f : 85.0f, seen.y}), sky());
        // Switched off so that the next position is tested with one box in view.
        box.object().set_active(false);
    }
}

TEST_F(RendererTest, APanelsCameraDrawsInsideThePanelOnlyAndNotOnTheScreen)
{
    // Scene order puts the panel's camera first: it must still not take the screen.
    Camera& puzzle = camera_at({0, -500, -10});
    // The two scenes lie 500 units apart in height, so each camera sees its own box and the colour
    // tells which camera drew a pixel.
    camera_at({0, 0, -10});
    mesh_at("map box", Mesh::box(Vec3(40.0f)), {0, 0, 20}, red);
    mesh_at("model", Mesh::box(Vec3(40.0f)), {0, -500, 20}, green);
    auto& canvas = h.world().create("Canvas");
    canvas.add_component<Canvas>();
    canvas.add_component<UiRect>();
    auto& panel = h.world().create("Panel", &canvas);
    auto& rect = panel.add_component<UiRect>();
    // The upper half of the screen.
    rect.anchor_min = {0.0f, 0.5f};
    // The panel covers y from 80 to 160. The points read below, y 120 and y 40, are the middles of
    // the panel and of the free half.
    rect.anchor_max = {1.0f, 1.0f};
    rect.size_delta = Vec2(0.0f);
    rect.set_anchored_position(Vec3(0.0f));
    panel.add_component<CameraView>().camera = &puzzle;
    render();
    EXPECT_TRUE(greenish(pixel_at({45.0f, 120.0f})));
    EXPECT_TRUE(reddish(pixel_at({45.0f, 40.0f})));
}

TEST_F(RendererTest, WhatIsBehindTheCameraOrSwitchedOffIsNotDrawn)
{
    // Four reasons for not being drawn share one scene: behind the camera, component disabled,
    // object inactive, and too far away. A single pixel that is not sky fails the test.
    camera_at({0, 0, 0});
    mesh_at("behind", Mesh::box(Vec3(4.0f)), {0, 0, -10}, red);
    auto& off = mesh_at("off", Mesh::box(Vec3(4.0f)), {0, 0, 10}, red);
    off.set_enabled(false);
    auto& hidden = mesh_at("hidden", Mesh::box(Vec3(4.0f)), {0, 0, 10}, red);
    hidden.object().set_active(false);
    auto& beyond = mesh_at("beyond", Mesh::box(Vec3(40.0f)), {0, 0, 2000}, red);
    // The scale makes this box 400 units wide with its front at z 1800, so it is distance that
    // leaves it out and not a size too small to show.
    beyond.object().transform().local_scale = Vec3(10.0f);
    render();
    for (std::uint32_t p : image.pixels)
        ASSERT_EQ(p, sky());
}

TEST_F(RendererTest, TheNearerSurfaceHidesTheFartherInEitherSceneOrder)
{
    camera_at({0, 0, -10});
    // Both creation orders are tried, since a renderer that just paints in scene order would pass
    // one of them.
    for (bool near_first : {true, false}) {
        MeshRenderer* near = nullptr;
        if (near_first)
            near = &mesh_at("near", Mesh::box(Vec3(1.0f)), {0, 0, 0}, green);
        MeshRenderer* far = &mesh_at("far", Mesh::box(Vec3(6.0f)), {0, 0, 8}, red);
        if (!near_first)
            near = &mesh_at("near", Mesh::box(Vec3(1.0f)), {0, 0, 0}, green);
        render();
        EXPECT_TRUE(greenish(centre())) << near_first;
        // Fifteen rows below the centre is past the small near box but still on the large far one,
        // which proves that the far box was drawn at all.
        EXPECT_TRUE(reddish(image.at(image.width / 2, image.height / 2 + 15))) << near_first;
        // Both boxes leave the view before the other order is tried, or they would mix with the
        // next pair.
        near->object().set_active(false);
        far->object().set_active(false);
    }
}

TEST_F(RendererTest, GroundReachingBehindTheCameraFillsTheLowerHalf)
{
    // Eye height above a plane that runs far behind and ahead, looking level.
    camera_at({0, 2, 0});
    // The plane runs 2000 units each way from the camera, so some of its corners lie behind the
    // eye and have no place on the screen. Dropping such triangles whole, or projecting them as
    // they are, would leave holes in the lower half.
    mesh_at("ground", Mesh::ground({4000.0f, 4000.0f}), {0, 0, 0}, green);
    render();
    for (int x = 0; x < image.width; x += 10) {
        EXPECT_TRUE(greenish(image.at(x, image.height - 1))) << x;
        EXPECT_EQ(image.at(x, 0), sky()) << x;
    }
}

TEST_F(RendererTest, AGlowBlendsOverWhatIsBehindIt)
{
    camera_at({0, 0, -10});
    // Unlit keeps the colours exact, so the blend can be checked by arithmetic.
    mesh_at("landmark", Mesh::box(Vec3(1.0f)), {0, 0, 0}, red).shading = MeshRenderer::Shading::unlit;
    auto& glow = mesh_at("glow", Mesh::box(Vec3(3.0f)), {0, 0, 0}, {1.0f, 1.0f, 1.0f, 0.5f});
    glow.shading = MeshRenderer::Shading::unlit;
    render();
    // The glow surrounds the landmark: its near face lies in front of it.
    const std::uint32_t p = centre();
    // Half white over pure red keeps red at 255 and lifts green to 0.5 * 255, about 128. If the
    // glow's back face were blended in too, green would come to about 191.
    EXPECT_NEAR(red_of(p), 255, 2);
    EXPECT_NEAR(green_of(p), 128, 2);
    // Seven pixels to the side the landmark has ended and the glow lies over sky, so red is
    // halfway between the sky's red and 255.
    const std::uint32_t beside = image.at(image.width / 2 + 7, image.height / 2);
    EXPECT_NEAR(red_of(beside), (red_of(sky()) + 255) / 2, 2);
}

TEST_F(RendererTest, ASpriteInTheSceneShowsOnItsObjectsPlane)
{
    camera_at({0, 0, -10});
    // The picture must outlive the rendering, because the component is given its address.
    Sprite picture{"tag", 3, 1, {pack_rgba(255, 0, 0, 255), pack_rgba(0, 0, 0, 0), pack_rgba(0, 0, 255, 255)}}; // red | clear | blue
    auto& object = h.world().create("tag");
    object.transform().local_scale = {6, 2, 1};
    auto& sprite = object.add_component<SpriteRenderer>();
    sprite.sprite = &picture;
    render();
    const int row = image.height / 2;
    EXPECT_EQ(image.at(image.width / 2 - 30, row), pack_rgba(255, 0, 0, 255));
    // The middle third has alpha 0 and lets the sky through, between a red left third and a blue
    // right one.
    EXPECT_EQ(image.at(image.width / 2, row), sky());
    EXPECT_EQ(image.at(image.width / 2 + 30, row), pack_rgba(0, 0, 255, 255));
    EXPECT_EQ(image.at(image.width / 2 - 30, row - 20), sky()); // above its one unit of height
}

TEST_F(RendererTest, AHaloGlowsRoundItsObjectUnlessSomethingNearerCoversIt)
{
    const Camera& camera = camera_at({0, 0, -10});
    auto& object = h.world().create("light");
    object.transform().local_position = {2, 0, 0};
    auto& halo = object.add_component<Halo>();
    halo.size = 1.0f;
    halo.color = {1.0f, 1.0f, 0.0f, 1.0f};
    render();
    const Vec3 seen = camera.world_to_screen_point({2, 0, 0});
    // This point is 1.2 units from the light, outside the reach of a halo of size 1, so it must
    // show plain sky.
    const Vec3 rim = camera.world_to_screen_point({3.2f, 0, 0});
    EXPECT_GT(red_of(pixel_at({seen.x, seen.y})), 245);
    EXPECT_LT(blue_of(pixel_at({seen.x, seen.y})), 20);
    EXPECT_EQ(pixel_at({rim.x, rim.y}), sky());

    // The wall stands between the camera at z -10 and the light at z 0, so the glow must give way
    // to it.
    mesh_at("wall", Mesh::box({10, 10, 1}), {0, 0, -5}, green);
    render();
    EXPECT_TRUE(greenish(pixel_at({seen.x, seen.y})));
}

TEST_F(RendererTest, TheCanvasIsDrawnOverTheThreeDView)
{
    camera_at({0, 0, -10});
    mesh_at("box", Mesh::box(Vec3(4.0f)), {0, 0, 0}, red);
    auto& veil = full_screen_image(blue);
    render();
    EXPECT_EQ(centre(), pack_color(blue));

    veil.color.a = 0.5f;
    render();
    // The box stays visible through the half-clear veil: at least half of its red is left, and
    // blue comes to about 0.5 * 255.
    EXPECT_GT(red_of(centre()), 40);
    EXPECT_NEAR(blue_of(centre()), 128, 2);
}

TEST_F(RendererTest, CanvasesGoBySortOrderAndWidgetsBySceneOrder)
{
    // The green canvas is made first but has the higher order, 5 against 1, so it must cover the
    // later red one. There is no camera in this scene; canvases are drawn without one.
    full_screen_image(green, 5);
    auto& lower = full_screen_image(red, 1);
    render();
    EXPECT_EQ(centre(), pack_color(green));

    // Raising red from 1 to 9 puts it above green's 5, and the next render already uses the new
    // order.
    lower.object().parent()->get_component<Canvas>()->sort_order = 9;
    render();
    EXPECT_EQ(centre(), pack_color(red));

    // Within a canvas, a later sibling covers an earlier one.
    stretched_image(*lower.object().parent(), blue);
    render();
    EXPECT_EQ(centre(), pack_color(blue));

    // Disabling the canvas takes both its images away, red and blue, and leaves the green canvas
    // showing.
    lower.object().parent()->get_component<Canvas>()->set_enabled(false);
    render();
    EXPECT_EQ(centre(), pack_color(green));
}

TEST_F(RendererTest, AMaskedWidgetClipsWhatItsChildrenDrawOutsideIt)
{
    // A list box in the lower half of the screen, and a row pushed up out of it.
    auto& canvas = h.world().create("Canvas");
    canvas.add_component<Canvas>();
    canvas.add_component<UiRect>();
    auto& list = h.world().create("List", &canvas);
    auto& list_rect = list.add_component<UiRect>();
    list_rect.anchor_min = Vec2(0.0f);
    list_rect.anchor_max = Vec2(1.0f, 0.5f);
    list_rect.size_delta = Vec2(0.0f);
    Image& row = stretched_image(list, red);
    // On a stretched widget the size is added to the parent's: 80 + 200 makes the row 280 high,
    // more than the list can hold.
    row.object().get_component<UiRect>()->size_delta = {0.0f, 200.0f};
    render();
    const Vec2 screen = h.world().screen_size();
    // On this screen the two points are 45, 130, above the list's top edge at 80, and 45, 40, in
    // its middle.
    const Vec2 above{screen.x * 0.5f, screen.y * 0.5f + 50.0f};
    const Vec2 inside{screen.x * 0.5f, screen.y * 0.25f};
    ASSERT_EQ(pixel_at(above), pack_color(red)) << "unmasked, the row spills over";

    // The mask goes on the list, and the row is its child; the row's own rectangle stays as it
    // was.
    list.add_component<RectMask>();
    render();
    EXPECT_EQ(pixel_at(above), sky());
    EXPECT_EQ(pixel_at(inside), pack_color(red));
    // The clip ends with the masked widget: a later sibling draws where it likes.
    stretched_image(canvas, blue);
    render();
    EXPECT_EQ(pixel_at(above), pack_color(blue));
}

TEST_F(RendererTest, ASpriteIsStretchedTintedAndTurnedWithItsWidget)
{
    // Stretched over 90 pixels, the two columns of the picture meet at x 45, so x 10 and x 80 lie
    // well inside one colour each. The white tint leaves them unchanged.
    Sprite halves{"halves", 2, 1, {pack_rgba(255, 0, 0, 255), pack_rgba(0, 0, 255, 255)}}; // red | blue
    auto& image_widget = full_screen_image(Color::white());
    image_widget.sprite = &halves;
    render();
    EXPECT_EQ(image.at(10, 80), pack_rgba(255, 0, 0, 255));
    EXPECT_EQ(image.at(80, 80), pack_rgba(0, 0, 255, 255));

    // Half a turn about the middle swaps left and right, so the same two points exchange colours.
    image_widget.object().transform().set_local_euler_angles({0, 0, 180});
    image_widget.color = {1.0f, 1.0f, 1.0f, 1.0f};
    render();
    EXPECT_EQ(image.at(10, 80), pack_rgba(0, 0, 255, 255));
    EXPECT_EQ(image.at(80, 80), pack_rgba(255, 0, 0, 255));

    image_widget.color = {0.5f, 1.0f, 1.0f, 1.0f};
    render();
    // The turned picture has its red half here, and the tint multiplies it: 255 * 0.5 rounds to
    // 128.
    EXPECT_EQ(red_of(image.at(80, 80)), 128);
}

} // namespace
} // namespace pingxi
