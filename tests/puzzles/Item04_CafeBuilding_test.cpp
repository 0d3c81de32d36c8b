/*
 * Drives the letter hunt through simulated touches and frames, then checks the status line, the
 * stored progress keys and the camera's position. The fixture builds panel, camera and letters in
 * one world and wires them to the puzzle component by pointer. A find needs a letter at the camera
 * at the moment a press ends, so the tests place the letter first and then tap or release. The
 * frames run afterwards let the puzzle react before anything is read.
 */
#include "puzzles/Item04_CafeBuilding.h"

#include "collection/Item.h"
#include "collection/Polaroid.h"
#include "platform/collider.h"
#include "platform/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "puzzles/Item04_CamCheck.h"
#include "state/ProgressKeys.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <string>

namespace pingxi {
namespace {

using testing::SceneHarness;

// The puzzle's panel covers the screen and takes every press, as in the bag;
// the camera with its trigger volume and the five letters stand in the 3D
// world, one letter at a time under the camera.
struct CafeScene {
    CafeScene()
    {
        item.ID = "Item04_CafeBuilding";
        photo.ID = ProgressKeys::PolaroidPingXi(4);
        panel.add_component<Canvas>();
        panel.add_component<CanvasScaler>();
        panel.add_component<UiRect>().size_delta = {1080.0f, 1920.0f};
        panel.add_component<Image>();
        puzzle.Item = &item;
        puzzle.GetPolaroid = &photo;
        puzzle.Complete_Obj = {&board, &solved};
        puzzle.State_txt = &board.add_component<Text>();
        puzzle.Camera = &camera;
        camera.transform().local_position = {50.0f, 10.0f, 0.0f};
        auto& volume = camera.add_component<Collider>();
        volume.is_trigger = true;
        camera.add_component<Item04_CamCheck>().Item04_CafeBuilding = &puzzle;
        // "Door" has a collider like the letters but fills no place in the status line, so it can
        // stand under the camera as a neutral object.
        for (const char* name : {"P", "I", "N", "G", "X", "Door"}) {
            SceneObject& letter = h.world().create(name, &building);
            letter.add_component<Collider>();
            letter.transform().local_position = {0.0f, -100.0f, 0.0f};
        }
    }

    // Puts a letter under the camera, away from the others.
    void rest_on(const std::string& name)
    {
        for (std::size_t i = 0; i < building.child_count(); ++i) {
            SceneObject& letter = building.child(i);
            letter.transform().local_position = letter.name() == name ? camera.transform().position() : Vec3{0.0f, -100.0f, 0.0f};
        }
    }
    void find(const std::string& name)
    {
        // The camera goes back to its start first, because a previous find may have sent it
        // gliding and rest_on copies the camera's position at the moment of the call.
        camera.transform().local_position = {50.0f, 10.0f, 0.0f};
        rest_on(name);
        h.tap({270.0f, 480.0f});
        h.frames(2);
    }
    std::string status() const { return puzzle.State_txt->text().value_or("<no text>"); }

    // Declaration order matters here: the harness owns the world in which the references below
    // create their objects, and the puzzle is added to a panel that must already exist.
    mutable SceneHarness h;
    Item item;
    Polaroid photo;
    SceneObject& panel = h.world().create("Panel");
    SceneObject& board = h.world().create("Board", &panel);
    SceneObject& solved = h.world().create("Solved", &panel);
    SceneObject& camera = h.world().create("PuzzleCamera");
    SceneObject& building = h.world().create("Building");
    Item04_CafeBuilding& puzzle = panel.add_component<Item04_CafeBuilding>();
};

TEST(CafeBuildingPuzzle, ALetterCountsWhenTheFingerLiftsWithTheCameraOnIt)
{
    CafeScene s;
    // The press begins before the letter arrives, so the three held frames show that contact alone
    // adds nothing; the release then turns 0/6 into 1/6.
    s.h.press({270.0f, 480.0f});
    s.rest_on("P");
    s.h.frames(3);
    EXPECT_EQ(s.status(), ">(0,0,0,0,0,0)_\n>Translation of (0/6)_") << "held: nothing counts";
    s.h.release({270.0f, 480.0f});
    s.h.frames(2);
    EXPECT_EQ(s.status(), ">(P,0,0,0,0,0)_\n>Translation of (1/6)_");
    // After 1.25 seconds the glide started by the find has ended at the overview position, pitched
    // ten degrees.
    s.h.run_for(1.25f);
    EXPECT_EQ(s.camera.transform().local_position, Item04_CafeBuilding::overview_position);
    EXPECT_NEAR(s.camera.transform().local_euler_angles().x, 10.0f, 1e-3f);
}

TEST(CafeBuildingPuzzle, TheOneIFillsTwoPlacesAndASecondVisitChangesNothing)
{
    CafeScene s;
    s.find("P");
    s.find("I");
    EXPECT_EQ(s.status(), ">(P,I,0,0,0,I)_\n>Translation of (3/6)_");
    s.h.run_for(1.25f);
    // An arbitrary spot away from the overview position: if the repeat visit started a glide, four
    // frames would move the camera off it.
    s.camera.transform().local_position = {5.0f, 5.0f, 5.0f};
    s.rest_on("I");
    s.h.frames(4);
    s.rest_on("Door");
    s.h.frames(4);
    EXPECT_EQ(s.status(), ">(P,I,0,0,0,I)_\n>Translation of (3/6)_");
    EXPECT_EQ(s.camera.transform().local_position, (Vec3{5.0f, 5.0f, 5.0f})) << "no glide without a find";
}

TEST(CafeBuildingPuzzle, TheFifthLetterSolvesOnce)
{
    CafeScene s;
    for (const char* letter : {"X", "G", "N", "I"})
        s.find(letter);
    EXPECT_EQ(s.h.key(ProgressKeys::MissionPingXi(4)), 0);
    s.find("P");
    EXPECT_EQ(s.status(), ">(P,I,N,G,X,I)_\n>Translation of (6/6)_");
    EXPECT_EQ(s.h.key(ProgressKeys::ItemComplete(s.item.ID)), 1);
    EXPECT_EQ(s.h.key(ProgressKeys::MissionPingXi(4)), 2);
    EXPECT_EQ(s.h.key(s.photo.ID), 1);
    EXPECT_TRUE(s.solved.active_self());
    EXPECT_FALSE(s.board.active_self());
    // Seven is a value the puzzle does not write, so a repeated completion in the next frames
    // would show by putting 2 back.
    s.h.prefs().set_int(ProgressKeys::MissionPingXi(4), 7);
    s.h.frames(3);
    EXPECT_EQ(s.h.key(ProgressKeys::MissionPingXi(4)), 7) << "written once";
}

} // namespace
} // namespace pingxi
