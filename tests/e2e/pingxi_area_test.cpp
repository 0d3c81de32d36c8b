// The Pingxi area played through the authored map scene as a player plays
// it: the walk from Jingtong into the area, the opening, missions 1 to 4 with
// their AR searches and puzzles solved through their own widgets, a restart
// in the middle of mission 4, and the cloud save row after each mission.
#include "app/scene_fixture.h"
#include "collection/Item.h"
#include "dialogue/ChatMessenger.h"
#include "dialogue/TextContent.h"
#include "platform/camera.h"
#include "platform/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_pointer.h"
#include "platform/ui/ui_rect.h"
#include "puzzles/Item01_FindDifferent.h"
#include "puzzles/Item02_WaterPipeConnect.h"
#include "puzzles/Item03_SkyLight.h"
#include "puzzles/Item03_SkyLightText.h"
#include "puzzles/UIDrag.h"
#include "state/ProgressKeys.h"
#include "story/Tandro_PingXi.h"

#include <glm/geometric.hpp>

#include <string>
#include <vector>

namespace pingxi {
namespace {

using testing::SceneFixture;

// Waits run in half seconds: every wait of the story is a multiple.
constexpr float step = 0.5f;

class PingXiPlay : public SceneFixture {
protected:
    PingXiPlay()
    {
        for (const char* done : {"MissionTutorial1", "MissionTutorial2", "MissionRAvaCafe"})
            h.prefs().set_int(done, 2);
        start_game();
    }

    // The map scene loads as at a start of the program: the player logs in
    // on the account panel, the save is applied and the tables arrive.
    void start_game()
    {
        scenes.load("Map");
        h.frames(2);
        answer_tables();
        h.frames(2);
        controller = all<Tandro_PingXi>().front();
    }
    // The last upload's value of one field.
    int uploaded(const std::string& field) const
    {
        for (auto it = h.tables().requests.rbegin(); it != h.tables().requests.rend(); ++it)
            if (it->kind == QueryKind::update_objects)
                return nlohmann::json::parse(it->record).value(field, -1);
        return -1;
    }

    // Along the line from wherever the player is to `to`, ten metres a frame.
    void walk_to(Vec3 to)
    {
        Transform& player = *controller->PlayerTarget;
        while (glm::distance(player.position(), to) > 10.0f) {
            player.set_position(player.position() + glm::normalize(to - player.position()) * 10.0f);
            h.frame();
        }
        player.set_position(to);
        h.frame();
    }
    void walk_to_landmark(int n) { walk_to(ground_of(*controller->Landmark[static_cast<std::size_t>(n)]) + Vec3{3.0f, 0.0f, 0.0f}); }
    static Vec3 ground_of(const SceneObject& object)
    {
        const Vec3 at = object.transform().position();
        return {at.x, 0.0f, at.z};
    }

    void wait(float seconds) { h.run_for(seconds, step); }
    // As a player does: once the button is there (answers come once their
    // question has been revealed).
    void click(const std::string& name)
    {
        for (int frame = 0; frame < 32 * 3 && !find(name); ++frame)
            h.frame();
        SceneObject* object = find(name);
        ASSERT_TRUE(object && object->get_component<Button>()) << name << " is not shown";
        const UiRect::Area area = object->get_component<UiRect>()->screen_area();
        h.tap(area.min + area.size * 0.5f);
    }
    void tap_on_map(const SceneObject& object)
    {
        const Vec3 pixel = controller->MapCamera->world_to_screen_point(object.transform().position());
        h.tap({pixel.x, pixel.y});
    }
    // Taps the landmark, then its start button.
    void start_mission(int n)
    {
        walk_to_landmark(n);
        SceneObject& marker = *controller->Landmark[static_cast<std::size_t>(n)];
        tap_on_map(marker);
        const std::string mission(Tandro_PingXi::missions[static_cast<std::size_t>(n)]);
        tap_on_map(*marker.find_child("Tag " + mission + "/Start " + mission));
        ASSERT_EQ(h.key(mission), 1) << mission;
    }
    std::vector<std::string> chat_rows() const
    {
        std::vector<std::string> rows;
        for (int n = 1; const SceneObject* row = find_anywhere("Text Content" + std::to_string(n)); ++n)
            rows.push_back(row->get_component<TextContent>()->Content.value_or(""));
        return rows;
    }
    std::string last_chat_row() const
    {
        const std::vector<std::string> rows = chat_rows();
        return rows.empty() ? std::string{} : rows.back();
    }
    std::string cell(int r, int c) const { return LoadGoogle::NorContent_PingXi->text(r, c).value_or(""); }
    std::string title() const { return find_anywhere("TitleChat")->find_child("TitleContent")->get_component<Text>()->text().value_or(""); }

    // Back to the bag's list if a file is still open, then the item's file.
    void open_file(const std::string& item)
    {
        if (find("FileBack"))
            click("FileBack");
        click("Entry " + item);
        ASSERT_TRUE(find("File " + item)) << item;
    }
    // The investigation with the camera aimed at a clue, until its search is done.
    void search(const std::string& target)
    {
        click("FeaturesButton1");
        click("Aim " + target);
        h.frames(110);
    }

    void solve_find_difference()
    {
        open_file("Item01_FindDifferent");
        auto& puzzle = *find("File Item01_FindDifferent")->get_component<Item01_FindDifferent>();
        for (int stage = 0; stage < Item01_FindDifferent::stage_count; ++stage) {
            for (SceneObject* spots : puzzle.MissionObj)
                if (spots->active_self())
                    for (std::size_t d = 0; d < spots->child_count(); ++d) {
                        const UiRect::Area area = spots->child(d).get_component<UiRect>()->screen_area();
                        h.tap(area.min + area.size * 0.5f);
                    }
            wait(1.5f);
        }
    }
    void solve_water_pipe()
    {
        open_file("Item02_WaterPipe");
        SceneObject& board = *find("File Item02_WaterPipe")->find_child("Board");
        for (std::size_t i = 0; i < board.child_count(); ++i) {
            SceneObject& tile = board.child(i);
            auto* piece = tile.get_component<Item02_WaterPipeConnect>();
            if (tile.name().rfind("Pipe", 0) != 0 || !piece->frontPipe)
                continue;
            for (int t = 0; t < piece->WaterPipe_RightState.front(); ++t) {
                const UiRect::Area area = tile.get_component<UiRect>()->screen_area();
                h.tap(area.min + area.size * 0.5f);
                wait(step);
            }
        }
        h.frames(30);
    }
    // Drags each lantern whose part a slot still needs into that slot.
    void solve_skylight()
    {
        open_file("Item03_SkyLight");
        SceneObject& file = *find("File Item03_SkyLight");
        auto& puzzle = *file.get_component<Item03_SkyLightText>();
        SceneObject& born = *file.find_child("Board/SkyLightBorn");
        for (int tries = 0; tries < 200 && puzzle.State[0] < 4; ++tries) {
            for (std::size_t i = 0; i < born.child_count(); ++i) {
                SceneObject& lantern = born.child(i);
                const int slot = Item03_SkyLightText::slot_of(lantern.get_component<Item03_SkyLight>()->Text);
                const UiRect::Area from = lantern.get_component<UiRect>()->screen_area();
                const Vec2 grab = from.min + from.size * 0.5f;
                if (slot == 0 || puzzle.RightAnswer[slot - 1] >= Item03_SkyLightText::places[slot - 1]
                    || h.ui().widget_at(grab) != &lantern)
                    continue;
                const UiRect::Area to = find("Slot" + std::to_string(slot))->get_component<UiRect>()->screen_area();
                h.press(grab);
                h.drag_to(grab + Vec2{0.0f, 1.0f});
                h.drag_to(to.min + to.size * 0.5f + Vec2{0.0f, 1.0f});
                h.release(to.min + to.size * 0.5f + Vec2{0.0f, 1.0f});
                break;
            }
            wait(0.5f);
        }
        h.frame();
    }
    // Moves the viewfinder's knob so that the cross rests on the letter, and lets go.
    void find_letter(Vec2 letter)
    {
        SceneObject& knob = *find("Knob");
        const auto& drag = *knob.get_component<UIDrag>();
        const Vec2 target{letter.x / 24.0f * static_cast<float>(drag.XLength), (letter.y - 20.0f) / 18.0f * static_cast<float>(drag.YLength)};
        const UiRect::Area area = knob.get_component<UiRect>()->screen_area();
        const Vec2 grab = area.min + area.size * 0.5f;
        const float scale = knob.get_component<UiRect>()->pixels_per_unit();
        const Vec2 now{knob.transform().local_position.x, knob.transform().local_position.y};
        h.press(grab);
        h.drag_to(grab + Vec2{1.0f, 0.0f});
        h.drag_to(grab + Vec2{1.0f, 0.0f} + (target - now) * scale);
        h.release(grab + Vec2{1.0f, 0.0f} + (target - now) * scale);
        wait(1.5f);
    }
    std::string cafe_status() const { return find("File Item04_CafeBuilding")->find_child("Board/State_txt")->get_component<Text>()->shown(); }

    void expect_saved_after(int mission)
    {
        SCOPED_TRACE("mission " + std::to_string(mission));
        EXPECT_EQ(uploaded("MPX0" + std::to_string(mission)), 2);
        EXPECT_EQ(uploaded("PXI0" + std::to_string(mission)), 1);
        EXPECT_EQ(uploaded("PXP0" + std::to_string(mission)), 1);
        EXPECT_EQ(uploaded("MPX0" + std::to_string(mission + 1)), 0);
    }

    Tandro_PingXi* controller = nullptr;
};

TEST_F(PingXiPlay, FromJingtongIntoPingxiThroughMissionsOneToFourWithARestart)
{
    // The walk along the line: the area starts within 300 of its check point.
    const Vec3 check = ground_of(*find("PingXiCheck"));
    ASSERT_GT(glm::distance(controller->PlayerTarget->position(), check), 1000.0f) << "the main area is at Jingtong";
    walk_to(check + Vec3{-310.0f, 0.0f, 0.0f});
    EXPECT_FALSE(controller->enabled());
    walk_to(check + Vec3{-250.0f, 0.0f, 0.0f});
    h.frame();
    ASSERT_TRUE(controller->enabled());
    ASSERT_TRUE(controller->is_sequence_running("Opening"));

    // The opening, answered with the second answer.
    wait(3.0f);
    click("Answer2");
    wait(1.0f);
    EXPECT_EQ(last_chat_row(), "N>" + cell(1, 4));
    wait(5.0f);
    EXPECT_EQ(title(), cell(2, 1));
    ASSERT_TRUE(controller->Landmark[0]->active_self());

    // Mission 1: the letter's differences, then the lantern by the platform.
    start_mission(0);
    wait(8.0f);
    click("Answer1");
    wait(2.5f);
    ASSERT_TRUE(find("Folder"));
    solve_find_difference();
    EXPECT_EQ(h.key("Item01_FindDifferentComplete"), 1);
    click("FolderClose");
    search("platform_lantern");
    EXPECT_EQ(h.key("MissionPingXi01"), 2);
    wait(6.0f);
    EXPECT_TRUE(controller->Landmark[1]->active_self());
    EXPECT_EQ(h.key(ProgressKeys::InMission2), 0);
    expect_saved_after(1);

    // Mission 2: the mark on the wall, then the water pipes.
    start_mission(1);
    wait(13.0f);
    search("rail_wall_mark");
    ASSERT_TRUE(find("Folder")) << "the search opens the bag";
    solve_water_pipe();
    EXPECT_EQ(h.key("MissionPingXi02"), 2);
    click("FolderClose");
    wait(7.0f);
    EXPECT_TRUE(controller->Landmark[2]->active_self());
    expect_saved_after(2);

    // Mission 3: the lantern shop's sign, then the lanterns into their slots.
    start_mission(2);
    wait(12.5f);
    search("lantern_shop_sign");
    solve_skylight();
    EXPECT_EQ(h.key("MissionPingXi03"), 2);
    click("FolderClose");
    wait(8.0f);
    EXPECT_TRUE(controller->Landmark[3]->active_self());
    expect_saved_after(3);

    // Mission 4, ended by a restart after two letters.
    start_mission(3);
    wait(10.0f);
    ASSERT_TRUE(find("Folder"));
    open_file("Item04_CafeBuilding");
    find_letter({-21.0f, 14.5f});
    find_letter({-4.8f, 5.5f});
    EXPECT_EQ(cafe_status(), ">(P,I,0,0,0,I)_\n>Translation of (3/6)_");
    const std::vector<std::string> rows_before_the_restart = chat_rows();

    start_game();
    EXPECT_FALSE(controller->enabled()) << "back at Jingtong";
    walk_to(check);
    h.frame();
    ASSERT_TRUE(controller->is_sequence_running("MissionPingXi04")) << "restarted from its first step";
    EXPECT_EQ(h.key(ProgressKeys::InMission2), 1);
    for (int n = 0; n < 4; ++n)
        EXPECT_TRUE(controller->Landmark[static_cast<std::size_t>(n)]->active_self()) << n;
    wait(10.0f);
    EXPECT_EQ(chat_rows(), rows_before_the_restart) << "the mission played again finds its lines where they stand";
    open_file("Item04_CafeBuilding");
    EXPECT_EQ(cafe_status(), ">(0,0,0,0,0,0)_\n>Translation of (0/6)_") << "found letters live in the puzzle only";
    for (const Vec2 letter : {Vec2{-21.0f, 14.5f}, Vec2{-4.8f, 5.5f}, Vec2{8.0f, 14.0f}, Vec2{17.0f, 37.0f}, Vec2{19.0f, 6.5f}})
        find_letter(letter);
    EXPECT_EQ(h.key("MissionPingXi04"), 2);
    click("FolderClose");
    wait(4.0f);
    click("Answer1");
    wait(25.0f);
    EXPECT_TRUE(h.key("Item04_CafeMenu") == 1);
    EXPECT_TRUE(controller->Landmark[4]->active_self());
    EXPECT_EQ(h.key(ProgressKeys::InMission2), 0);
    expect_saved_after(4);
}

} // namespace
} // namespace pingxi
