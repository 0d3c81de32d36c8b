// The map scene drawn headless, as the player sees it: the guide's Chinese
// lines in the chat, a landmark where the map camera sees it, and the title
// box gone three seconds after its last line.
#include "app/scene_fixture.h"
#include "dialogue/TitleContentText.h"
#include "platform/camera.h"
#include "platform/render/rgba_image.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_rect.h"
#include "story/Tandro.h"

#include <cstdint>
#include <functional>

namespace pingxi {
namespace {

using testing::SceneFixture;

struct Rgb {
    int r, g, b;
};

Rgb pixel_at(const RgbaImage& image, int x, int y_from_bottom)
{
    const std::uint32_t p = image.pixels[static_cast<std::size_t>((image.height - 1 - y_from_bottom) * image.width + x)];
    return {red_of(p), green_of(p), blue_of(p)};
}

// Pixels of a screen area (origin bottom-left) that pass `test`.
int count_in(const RgbaImage& image, UiRect::Area area, const std::function<bool(Rgb)>& test)
{
    int count = 0;
    for (int y = static_cast<int>(area.min.y); y < static_cast<int>(area.min.y + area.size.y); ++y)
        for (int x = static_cast<int>(area.min.x); x < static_cast<int>(area.min.x + area.size.x); ++x)
            if (x >= 0 && y >= 0 && x < image.width && y < image.height && test(pixel_at(image, x, y)))
                ++count;
    return count;
}

bool guide_green(Rgb c) { return c.g > 170 && c.r < c.g - 40 && c.b < c.g - 20; }
bool lantern_orange(Rgb c) { return c.r > 200 && c.g > 90 && c.g < 200 && c.b < 120; }
bool night(Rgb c) { return c.r < 40 && c.g < 45 && c.b < 60; }

class MapSceneDrawn : public SceneFixture {
protected:
    MapSceneDrawn()
    {
        scenes.load("Map");
        answer_tables();
        h.frame();
        tandro = all<Tandro>().front();
    }

    UiRect::Area area_of(const std::string& name) { return find(name)->get_component<UiRect>()->screen_area(); }

    // Through the opening's question, whose answers come once it is
    // revealed; the opening then talks on for 6.5 s and ends with a line in
    // the title box.
    void answer_the_first_question()
    {
        h.run_for(1.5f + 7.0f + 0.1f + 0.25f);
        for (int frame = 0; frame < 32 * 5 && !find("Answer2"); ++frame)
            h.frame();
        ASSERT_TRUE(find("Answer2"));
        find("Answer2")->get_component<Button>()->click();
    }

    Tandro* tandro = nullptr;
};

TEST_F(MapSceneDrawn, TheGuidesChineseLinesAreDrawnInTheChat)
{
    h.run_for(1.5f); // the first line, revealed at 30 characters a second
    const RgbaImage image = render();
    UiRect::Area row = area_of("Text Content1");
    // Right of the "N>" the guide's prefix: only her Chinese words.
    row.min.x += 30.0f;
    row.size.x -= 30.0f;
    EXPECT_GT(count_in(image, row, guide_green), 400);

    UiRect::Area below = row;
    below.min.y -= 3.0f * row.size.y; // rows not yet said
    EXPECT_EQ(count_in(image, below, guide_green), 0);
}

TEST_F(MapSceneDrawn, TheFirstLandmarkShowsWhereTheMapCameraSeesIt)
{
    answer_the_first_question();
    h.run_for(7.0f);
    SceneObject& landmark = *tandro->Landmark[0];
    ASSERT_FALSE(landmark.active_self());
    const Camera& camera = *tandro->MapCamera;
    auto marker_area = [&] {
        const Vec3 seen = camera.world_to_screen_point(landmark.transform().position());
        return UiRect::Area{{seen.x - 12.0f, seen.y - 12.0f}, {24.0f, 24.0f}};
    };
    EXPECT_EQ(count_in(render(), marker_area(), lantern_orange), 0);

    find("FeaturesButton0")->get_component<Button>()->click();
    h.run_for(2.0f); // the view settles from above the player
    ASSERT_TRUE(landmark.active_self());
    const RgbaImage image = render();
    EXPECT_GT(count_in(image, marker_area(), lantern_orange), 40);
    EXPECT_GT(count_in(image, area_of("Name"), [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 50)
        << "the landmark's name is written under it";
}

TEST_F(MapSceneDrawn, TheTitleBoxGoesThreeSecondsAfterItsLastLine)
{
    answer_the_first_question();
    SceneObject& box = *tandro->TitleChat_Obj;
    int frames = 0;
    while (!box.active_self() && frames++ < 400)
        h.frame();
    ASSERT_TRUE(box.active_self()) << "the opening ends with a title line";
    const UiRect::Area centre{area_of("TitleChat").min + Vec2{20.0f, 20.0f}, {10.0f, 10.0f}};
    const int all = 100;

    h.run_for(TitleContentText::shown_for - 0.125f);
    EXPECT_EQ(count_in(render(), centre, night), all);
    h.run_for(0.25f);
    EXPECT_FALSE(box.active_self());
    EXPECT_EQ(count_in(render(), centre, night), 0);
}

} // namespace
} // namespace pingxi
