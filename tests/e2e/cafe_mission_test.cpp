// The cafe mission played through the map scene as the player meets it:
// the cafe's landmark started beside the cafe, the guide's chat, the sign
// scanned and its letters turned in the investigation view, the way back to
// the map, and the landmark showing the mission done.
#include "app/scene_fixture.h"
#include "map/Landmark.h"
#include "platform/camera.h"
#include "platform/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "puzzles/RAvaCafe_Sign.h"
#include "state/ProgressKeys.h"
#include "story/Tandro.h"

namespace pingxi {
namespace {

using testing::SceneFixture;

struct CafeMission : SceneFixture {
    CafeMission()
    {
        h.prefs().set_int(ProgressKeys::MissionTutorial1, 2);
        h.prefs().set_int(ProgressKeys::MissionTutorial2, 2);
        scenes.load("Map");
        answer_tables();
        h.frames(2);
    }

    Vec2 on_screen(const Camera& camera, const SceneObject& object)
    {
        const Vec3 at = camera.world_to_screen_point(object.transform().position());
        return {at.x, at.y};
    }
    void click(const char* name)
    {
        SceneObject* found = find(name);
        ASSERT_TRUE(found) << name;
        found->get_component<Button>()->click();
        h.frame();
    }
};

TEST_F(CafeMission, FromTheCafesLandmarkToTheLitSign)
{
    SceneObject& cafe = *find("Landmark MissionRAvaCafe");
    find("PlayerTarget")->transform().set_position(cafe.transform().position() + Vec3{3.0f, 0.0f, 0.0f});
    // The top-down view around the player shows the cafe.
    click("FeaturesButton0");
    h.run_for(2.0f);
    const Camera& map_camera = *find("Map Camera")->get_component<Camera>();
    h.tap(on_screen(map_camera, cafe));
    SceneObject& start = *find("Start MissionRAvaCafe");
    h.tap(on_screen(map_camera, start));
    Tandro& tandro = *all<Tandro>().front();
    ASSERT_TRUE(tandro.is_sequence_running("MissionRAvaCafe"));
    EXPECT_EQ(h.key(ProgressKeys::InMission1), 1);
    EXPECT_EQ(h.key(ProgressKeys::MissionRAvaCafe), 1);

    // The chat runs its nine lines; the sign may be solved meanwhile.
    h.run_for(3.0f);
    click("FeaturesButton1");
    click("Aim cafe_sign");
    RAvaCafe_Sign& sign = *all<RAvaCafe_Sign>().front();
    for (int i = 0; i < 80 && !sign.scanned(); ++i)
        h.frame();
    ASSERT_TRUE(sign.scanned());
    struct Turn {
        SceneObject* letter;
        Vec2 drag;
    };
    // Half a pixel a degree: the pointer's axis unit is ten pixels, turned 20 degrees.
    for (const Turn& turn : {Turn{sign.Z_Obj, {35.0f, 0.0f}}, Turn{sign.D_Obj, {-37.5f, 0.0f}}, Turn{sign.A_Obj, {0.0f, -27.5f}},
             Turn{sign.Y_Obj, {0.0f, 30.0f}}}) {
        const Vec2 from = on_screen(*sign.ARCamera, *turn.letter);
        h.press(from);
        h.drag_to(from + turn.drag * 0.5f);
        h.drag_to(from + turn.drag);
        h.release(from + turn.drag);
    }
    EXPECT_TRUE(sign.solved());
    EXPECT_EQ(h.key(ProgressKeys::MissionRAvaCafe), 2);
    EXPECT_EQ(h.key(ProgressKeys::InMission1), 0);
    EXPECT_TRUE(tandro.is_sequence_running("MissionRAvaCafe")) << "the chat goes on to its end";

    click("LeaveCafeSign");
    EXPECT_TRUE(find("_Home"));
    h.run_for(7.0f);
    EXPECT_FALSE(tandro.is_sequence_running("MissionRAvaCafe"));
    EXPECT_EQ(h.key(ProgressKeys::NorTalking), 0);
    h.tap(on_screen(map_camera, cafe));
    const Landmark& landmark = *cafe.get_component<Landmark>();
    EXPECT_EQ(landmark.Tag_txt->shown(), Landmark::done_text);
}

} // namespace
} // namespace pingxi
