// A first run of the main area on the authored map scene, played through its
// own buttons, AR controls and map taps: the opening, the first map view, both
// tutorials with their AR searches, and the USB puzzle that ends the second.
#include "app/scene_fixture.h"
#include "collection/Item.h"
#include "collection/Polaroid.h"
#include "dialogue/ChatMessenger.h"
#include "map/CameraRepos.h"
#include "platform/camera.h"
#include "platform/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "state/ProgressKeys.h"
#include "story/Tandro.h"
#include "story/Tutorial1.h"
#include "story/Tutorial2.h"

namespace pingxi {
namespace {

using testing::SceneFixture;

class FirstRun : public SceneFixture {
protected:
    FirstRun()
    {
        scenes.load("Map");
        answer_tables();
        h.frame();
        tandro = all<Tandro>().front();
        chat = all<ChatMessenger>().front();
        first_search = all<Tutorial1>().front();
        second_search = all<Tutorial2>().front();
        // The gate switches the controller on once the tables are in; it starts a frame later.
        for (int frame = 0; frame < 4 && !tandro->is_sequence_running("Opening"); ++frame)
            h.frame();
    }

    // As a player does: once the button is there (answers come once their
    // question has been revealed).
    void click(const std::string& name)
    {
        for (int frame = 0; frame < 32 * 3 && !find(name); ++frame)
            h.frame();
        SceneObject* object = find(name);
        ASSERT_NE(object, nullptr) << name << " is not shown";
        Button* button = object->get_component<Button>();
        ASSERT_NE(button, nullptr) << name;
        button->click();
        h.frame();
    }

    // A tap where the map camera sees a 3D object, through the ray cast.
    void tap_on_map(const std::string& name)
    {
        SceneObject* object = find(name);
        ASSERT_NE(object, nullptr) << name << " is not shown";
        const Vec3 pixel = tandro->MapCamera->world_to_screen_point(object->transform().position());
        h.tap({pixel.x, pixel.y});
    }

    void walk_to(int landmark, float distance)
    {
        tandro->PlayerTarget->set_position(tandro->Landmark[landmark]->transform().position() + Vec3{distance, 0.0f, 0.0f});
        h.frame();
    }

    int key(std::string_view name) { return h.key(name); }

    Tandro* tandro = nullptr;
    ChatMessenger* chat = nullptr;
    Tutorial1* first_search = nullptr;
    Tutorial2* second_search = nullptr;
};

TEST_F(FirstRun, OpeningTutorialsAndTheUsbPuzzle)
{
    ASSERT_TRUE(tandro->enabled()) << "the tables are in, so the controller runs";
    ASSERT_TRUE(tandro->is_sequence_running("Opening"));

    // The opening's waits: 1.5 + 7 + 0.1 s before its question.
    h.run_for(8.5f);
    EXPECT_FALSE(chat->IsWaitingForNext);
    h.run_for(0.25f);
    ASSERT_TRUE(chat->IsWaitingForNext);
    h.run_for(5.0f);
    EXPECT_TRUE(chat->IsWaitingForNext) << "a question waits for its answer";
    click("Answer2");

    // 0.5 + 4 x 1.5 s after the answer, the first feature button and the title line.
    h.run_for(6.25f);
    EXPECT_TRUE(tandro->is_sequence_running("Opening"));
    EXPECT_FALSE(tandro->FeaturesButton[0]->active_self());
    h.run_for(0.5f);
    EXPECT_FALSE(tandro->is_sequence_running("Opening"));
    EXPECT_TRUE(tandro->FeaturesButton[0]->active_self());
    EXPECT_TRUE(tandro->TitleChat_Obj->active_self());
    EXPECT_EQ(key(ProgressKeys::NorTalking), 0);

    // The map button shows the first landmark; pressed again, the oblique view is back.
    click("FeaturesButton0");
    h.run_for(1.5f);
    EXPECT_TRUE(tandro->Landmark[0]->active_self());
    click("FeaturesButton0");
    h.run_for(1.5f);

    // A tap within reach on the first landmark starts the first tutorial.
    walk_to(0, 5.0f);
    tap_on_map("Landmark MissionTutorial1");
    h.frame();
    tap_on_map("Start MissionTutorial1");
    ASSERT_TRUE(tandro->is_sequence_running("MissionTutorial1"));
    EXPECT_EQ(key(ProgressKeys::MissionTutorial1), 1);
    EXPECT_EQ(key(ProgressKeys::InMission1), 1);
    h.run_for(1.5f + 1.5f + 3.5f + 0.25f);
    ASSERT_TRUE(chat->IsWaitingForNext);
    click("Answer1");
    h.run_for(1.0f + 4 * 1.5f + 0.25f);
    ASSERT_TRUE(tandro->FeaturesButton[1]->active_self());

    // The first investigation counts while its targets are in view and pauses while they are not.
    click("FeaturesButton1");
    click("Aim station_sign");
    click("Aim lantern_shop");
    h.run_for(1.0f);
    Text& count = *first_search->LoadText;
    const std::string counted = count.shown();
    ASSERT_NE(counted, "0%");
    click("Aim station_sign");
    h.run_for(1.0f);
    const std::string paused = count.shown();
    h.run_for(1.0f);
    EXPECT_EQ(count.shown(), paused) << "the count pauses while the first target is away";
    click("Aim station_sign");
    Polaroid& photograph = *first_search->Polaroid01;
    int frames = 0;
    while (count.shown() != "100%" && frames++ < 200)
        h.frame();
    ASSERT_EQ(count.shown(), "100%");
    EXPECT_FALSE(photograph.Get);
    h.frame();
    EXPECT_TRUE(photograph.Get) << "complete on the 101st counted frame";
    EXPECT_EQ(key(ProgressKeys::PolaroidGot(photograph.ID)), 1);

    // Leaving the investigation completes the first tutorial; the second landmark follows.
    click("LeaveInvestigation");
    EXPECT_EQ(key(ProgressKeys::MissionTutorial1), 2);
    EXPECT_EQ(key(ProgressKeys::InMission1), 0);
    h.run_for(1.5f + 0.25f);
    EXPECT_TRUE(tandro->Landmark[1]->active_self());
    h.run_for(1.5f + 1.5f + 3.0f + 0.25f);
    EXPECT_FALSE(tandro->is_sequence_running("MissionTutorial1"));

    // The second tutorial: its search gives the USB item and opens the bag.
    walk_to(1, 5.0f);
    tap_on_map("Landmark MissionTutorial2");
    h.frame();
    tap_on_map("Start MissionTutorial2");
    ASSERT_TRUE(tandro->is_sequence_running("MissionTutorial2"));
    h.run_for(3 * 1.5f + 3.0f + 0.25f);
    click("FeaturesButton1");
    click("Aim old_street_bench");
    Item& usb = *second_search->Item01_USB;
    h.run_for(5.0f);
    EXPECT_TRUE(usb.Get);
    EXPECT_EQ(key(ProgressKeys::ItemGot(usb.ID)), 1);
    EXPECT_NE(find("Folder"), nullptr) << "the bag is open";

    // The USB puzzle, solved with its pattern, completes the second tutorial.
    click("Entry " + usb.ID);
    const int vibrations = h.world().device().vibration_count();
    const int taps[] = {1, 1, 3, 0, 3, 0, 1, 0, 1, 3, 0, 2, 2, 1, 2};
    for (int clip = 1; clip <= 15; ++clip)
        for (int tap = 0; tap < taps[clip - 1]; ++tap) {
            click("Clip" + std::to_string(clip));
            h.run_for(0.25f);
        }
    h.frame();
    EXPECT_EQ(key(ProgressKeys::MissionTutorial2), 2);
    EXPECT_EQ(h.world().device().vibration_count(), vibrations + 1);

    // The sequence closes the mission, turns the map camera's view and shows the third landmark.
    CameraRepos& repos = *tandro->MapCamera->object().get_component<CameraRepos>();
    const int view = repos.camState;
    h.run_for(1.5f + 3.0f + 1.5f + 1.5f + 1.5f + 0.25f);
    EXPECT_FALSE(tandro->is_sequence_running("MissionTutorial2"));
    EXPECT_NE(repos.camState, view);
    EXPECT_TRUE(tandro->Landmark[2]->active_self());
    // The bag was still open: the turn of the hidden map is done when it shows again.
    click("FileBack");
    click("FolderClose");
    h.frame();
    const float pitch = repos.camState == 0 ? CameraRepos::top_down_pitch : CameraRepos::oblique_pitch;
    EXPECT_NEAR(tandro->MapCamera->object().transform().euler_angles().x, pitch, 0.01f);
}

} // namespace
} // namespace pingxi
