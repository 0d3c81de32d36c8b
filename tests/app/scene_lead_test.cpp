// The map scene leads the player on: the edge pointer and the objective line
// in both areas and on the way between them, the distance when a start is
// out of reach, a camera that walks with a player steered by the keys
// whatever the presses before, and nothing of the map drawn over the chat.
#include "app/game_session.h"
#include "app/scene_fixture.h"
#include "app/scenes/map_scene_parts.h"
#include "app/scenes/WorldLabel.h"
#include "dialogue/ChatMessenger.h"
#include "dialogue/TitleContentText.h"
#include "map/CameraHandle.h"
#include "map/CameraRepos.h"
#include "map/ObjectiveLine.h"
#include "platform/camera.h"
#include "platform/location/keyboard_walk.h"
#include "platform/text_reveal.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "state/ObjectiveCells.h"
#include "state/ProgressKeys.h"
#include "story/AreaCheck.h"
#include "story/MissionReach.h"
#include "story/Tandro.h"
#include "story/Tandro_PingXi.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pingxi {
namespace {

using testing::SceneFixture;

class SceneLead : public SceneFixture {
protected:
    // A run of the map scene on the progress in `keys`, the content in.
    void start(const std::vector<std::pair<std::string, int>>& keys)
    {
        for (std::string_view mission : ObjectiveCells::missions)
            h.prefs().set_int(mission, 0);
        for (std::string_view flag : {ProgressKeys::InMission1, ProgressKeys::InMission2, ProgressKeys::NorTalking})
            h.prefs().set_int(flag, 0);
        for (const auto& [key, value] : keys)
            h.prefs().set_int(key, value);
        scenes.load("Map");
        answer_tables();
        // The Pingxi keys come with the cloud save, which the login brought.
        for (const auto& [key, value] : keys)
            h.prefs().set_int(key, value);
        h.frames(4);
    }

    Tandro& tandro() const { return *all<Tandro>().front(); }
    Tandro_PingXi& pingxi() const { return *all<Tandro_PingXi>().front(); }
    Transform& player() const { return *tandro().PlayerTarget; }
    Camera& camera() const { return *tandro().MapCamera; }
    SceneObject& pointer() const { return *find_anywhere("Pointer"); }
    std::string pointer_text() const { return pointer().get_component<Text>()->shown(); }

    // Puts the player at a point of the ground; the camera follows.
    void stand_at(Vec3 at)
    {
        player().set_position({at.x, player().position().y, at.z});
        h.frames(2);
    }

    std::string objective()
    {
        ObjectiveLine& line = *all<ObjectiveLine>().front();
        if (!line.Panel->active_self())
            find_anywhere("ObjectiveButton")->get_component<Button>()->click();
        h.frame();
        return line.Line->shown();
    }

    bool on_screen(Vec3 point) const
    {
        const Vec3 pixel = camera().world_to_screen_point(point);
        const Vec2 screen = h.world().screen_size();
        return pixel.z > camera().near_plane && pixel.x >= 0.0f && pixel.x <= screen.x && pixel.y >= 0.0f && pixel.y <= screen.y;
    }

    static std::string metres(float value) { return std::to_string(std::lround(value)) + " 公尺"; }
};

const std::vector<std::pair<std::string, int>> main_area_done{
    {"MissionTutorial1", 2}, {"MissionTutorial2", 2}, {"MissionRAvaCafe", 2}};

struct Moment {
    const char* moment;
    std::vector<std::pair<std::string, int>> keys;
    bool in_pingxi;
    const char* mission; // the landmark led to
    std::string_view name;
    int hint_row; // the objective's mission row, or -1 for the walk to it
};

std::vector<std::pair<std::string, int>> with(std::vector<std::pair<std::string, int>> keys, std::vector<std::pair<std::string, int>> more)
{
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

class SceneLeadFrom : public SceneLead, public ::testing::WithParamInterface<Moment> {};

// From each moment of the story, restarted on its keys: where the pointer
// leads with its metres, and what the objective line says to do.
TEST_P(SceneLeadFrom, ThePointerAndTheObjectiveLeadOnAfterARestart)
{
    const Moment& c = GetParam();
    start(c.keys);
    if (c.in_pingxi) {
        stand_at(find_anywhere("PingXiCheck")->transform().position());
        ASSERT_TRUE(pingxi().enabled());
        h.run_for(1.0f);
    }
    // A mission restarted talks first.
    for (int frame = 0; frame < 32 * 40 && h.key(ProgressKeys::NorTalking) != 0; ++frame)
        h.frame();
    SceneObject& marker = *find_anywhere(std::string("Landmark ") + c.mission);
    ASSERT_TRUE(marker.active_self()) << "the story has shown it";
    const Vec3 at = marker.transform().position();

    // Far to the west, still inside the area: off the screen, so pointed at.
    stand_at(at + Vec3{-250.0f, 0.0f, 0.0f});
    ASSERT_FALSE(on_screen(at));
    ASSERT_TRUE(pointer().active_self());
    const float away = ground_distance(at, player().position());
    EXPECT_EQ(pointer_text(), "→ " + std::string(c.name) + "\n" + metres(away));
    const std::string line = objective();
    if (c.hint_row < 0) {
        EXPECT_NE(line.find("「" + std::string(c.name) + "」"), std::string::npos) << line;
    } else {
        EXPECT_NE(line.find(ObjectiveCells::line({c.hint_row, 1})), std::string::npos) << line;
    }
    EXPECT_NE(line.find(metres(away)), std::string::npos) << line;

    // At the landmark: in view, so the pointer is down, and the line says so;
    // the ring shows where to stand.
    stand_at(at + Vec3{3.0f, 0.0f, 0.0f});
    EXPECT_TRUE(on_screen(at));
    EXPECT_FALSE(pointer().active_self());
    EXPECT_TRUE(find_anywhere(std::string("Reach ") + c.mission)->find_child("Ring")->active_self());
    if (c.hint_row < 0) {
        EXPECT_NE(objective().find(ObjectiveCells::line(ObjectiveCells::arrived)), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, SceneLeadFrom,
    ::testing::Values(Moment{"second tutorial next", {{"MissionTutorial1", 2}}, false, "MissionTutorial2", "菁桐老街", -1},
        Moment{"the cafe next", {{"MissionTutorial1", 2}, {"MissionTutorial2", 2}}, false, "MissionRAvaCafe", "ZDAY 咖啡", -1},
        Moment{"second Pingxi mission next", with(main_area_done, {{"MissionPingXi01", 2}}), true, "MissionPingXi02", "鐵道橋下", -1},
        Moment{"fifth Pingxi mission next",
            with(main_area_done, {{"MissionPingXi01", 2}, {"MissionPingXi02", 2}, {"MissionPingXi03", 2}, {"MissionPingXi04", 2}}), true,
            "MissionPingXi05", "車站出口", -1},
        Moment{"third Pingxi mission left running", with(main_area_done, {{"MissionPingXi01", 2}, {"MissionPingXi02", 2}, {"MissionPingXi03", 1}}),
            true, "MissionPingXi03", "天燈店", ObjectiveCells::first_mission_row + 5}));

// After the cafe nothing of the Pingxi area is on the map yet: the title box,
// the pointer and the objective lead there with the metres to where the area
// starts, until it does.
TEST_F(SceneLead, AfterTheCafeTheWayLeadsToPingxiUntilTheAreaStarts)
{
    start(main_area_done);
    const Vec3 check = find_anywhere("PingXiCheck")->transform().position();
    auto to_area = [&] { return ground_distance(check, player().position()) - AreaCheck::area_radius; };

    TitleContentText& title = *all<TitleContentText>().front();
    const std::string said = ObjectiveCells::line(ObjectiveCells::area_title, {}, to_area());
    bool heard = false;
    for (int frame = 0; frame < 32 * 8 && !heard; ++frame) {
        h.frame();
        heard = tandro().TitleChat_Obj->active_self() && title.object().get_component<Text>()->text() == said;
    }
    EXPECT_TRUE(heard) << "the guide says where to go, once her greeting is over";
    EXPECT_NE(said.find(std::to_string(std::lround(to_area()))), std::string::npos);

    for (Vec3 offset : {Vec3{-900.0f, 0.0f, -100.0f}, Vec3{-450.0f, 0.0f, 0.0f}}) {
        stand_at(check + offset);
        ASSERT_TRUE(pointer().active_self()) << "the check point shows nothing, so the pointer stays up";
        EXPECT_EQ(pointer_text().substr(pointer_text().find(' ') + 1),
            ObjectiveCells::line(ObjectiveCells::area_name) + "\n" + metres(to_area()));
        EXPECT_TRUE(pointer_text().starts_with("→")) << "east, down the line";
        const std::string line = objective();
        EXPECT_NE(line.find(ObjectiveCells::line(ObjectiveCells::go_to_area)), std::string::npos) << line;
        EXPECT_NE(line.find(metres(to_area())), std::string::npos) << line;
    }

    stand_at(check + Vec3{-100.0f, 0.0f, 0.0f});
    ASSERT_TRUE(pingxi().enabled());
    h.run_for(1.0f);
    EXPECT_EQ(objective(), ObjectiveCells::line(ObjectiveCells::listen)) << "the Pingxi opening talks";
    EXPECT_FALSE(pointer().active_self());
}

TEST_F(SceneLead, ATapOutOfReachSaysHowFarAndStaysUpToBeRead)
{
    start({{"MissionTutorial1", 2}});
    h.run_for(TitleContentText::shown_for + 0.5f);
    SceneObject& marker = *find_anywhere("Landmark MissionTutorial2");
    stand_at(marker.transform().position() + Vec3{0.0f, 0.0f, -40.0f});
    auto tap = [this](const SceneObject& object) {
        const Vec3 pixel = camera().world_to_screen_point(object.transform().position());
        h.tap({pixel.x, pixel.y});
    };
    tap(marker);
    tap(*marker.find_child("Tag MissionTutorial2/Start MissionTutorial2"));
    EXPECT_EQ(h.key("MissionTutorial2"), 0);
    // Read once revealed to its end.
    h.run_for(2.5f);
    const float away = ground_distance(marker.transform().position(), player().position());
    const std::string line = tandro().TitleContent->object().get_component<Text>()->text().value_or("");
    EXPECT_NE(line.find(ObjectiveCells::line(ObjectiveCells::too_far, {}, away)), std::string::npos) << line;
    EXPECT_TRUE(line.starts_with("太遠了啦")) << line;
    h.run_for(TitleContentText::shown_for + 1.0f - 2.5f);
    EXPECT_TRUE(tandro().TitleChat_Obj->active_self()) << "still up well after three seconds";
    h.run_for(TitleContentText::long_line_shown_for - TitleContentText::shown_for);
    EXPECT_FALSE(tandro().TitleChat_Obj->active_self());
}

// What came before the walk, each with a press whose release the pan handler
// could not take, then a walk steered with the keys as the window does.
enum class Before { nothing, released_over_the_chat, down_and_up_in_one_frame, released_during_a_view_change };

class SceneLeadWalk : public SceneLead, public ::testing::WithParamInterface<Before> {};

TEST_P(SceneLeadWalk, TheCameraWalksWithAPlayerSteeredByTheKeysWhateverThePressBefore)
{
    start({{"MissionTutorial1", 2}, {"MissionTutorial2", 2}});
    h.run_for(TitleContentText::shown_for + 0.5f);
    CameraHandle& handle = *all<CameraHandle>().front();
    SceneObject& chat = *tandro().ChatMessenger_obj;
    const Vec2 map_pixel{270.0f, 560.0f};
    switch (GetParam()) {
    case Before::nothing: break;
    case Before::released_over_the_chat:
        h.press(map_pixel);
        ASSERT_TRUE(handle.Tap_state) << "a press on the map";
        chat.set_active(true);
        h.release(map_pixel);
        chat.set_active(false);
        break;
    case Before::down_and_up_in_one_frame:
        h.world().input().pointer_pressed(map_pixel);
        h.world().input().pointer_released(map_pixel);
        h.frame();
        break;
    case Before::released_during_a_view_change:
        h.press(map_pixel);
        ASSERT_TRUE(handle.Tap_state) << "a press on the map";
        all<CameraRepos>().front()->ChangeState();
        h.release(map_pixel);
        break;
    }
    h.run_for(1.5f);
    EXPECT_FALSE(handle.Tap_state) << "the press is over";

    const MapProjection& projection = testing::ShippedContent::get().projection;
    KeyboardWalk walk(projection.to_geo(player().position()), projection);
    walk.steer({1.0f, 0.5f}, true);
    const Vec3 player_from = player().position();
    const Vec3 camera_from = camera().object().transform().position();
    for (int frame = 0; frame < 32 * 6; ++frame) {
        put_player_at(h.world(), projection, *walk.update(testing::SceneHarness::frame_time));
        h.frame();
    }
    const Vec3 walked = player().position() - player_from;
    ASSERT_GT(glm::length(walked), 60.0f);
    const Vec3 moved = camera().object().transform().position() - camera_from;
    EXPECT_NEAR(moved.x, walked.x, 0.05f);
    EXPECT_NEAR(moved.z, walked.z, 0.05f);
    EXPECT_TRUE(on_screen(player().position())) << "the marker has not walked off the screen";
}

INSTANTIATE_TEST_SUITE_P(Presses, SceneLeadWalk,
    ::testing::Values(Before::nothing, Before::released_over_the_chat, Before::down_and_up_in_one_frame,
        Before::released_during_a_view_change));

// The chat window over the map: where a map label lies under it, the chat is
// what is drawn there.
TEST_F(SceneLead, TheChatCoversEveryMapLabel)
{
    start({{"MissionTutorial1", 2}, {"MissionTutorial2", 2}});
    // Where a first run starts: Jingtong's bike station and the first landmarks in the middle of the screen.
    SceneObject& chat = *tandro().ChatMessenger_obj;
    chat.set_active(true);
    h.frames(2);
    const UiRect::Area window = chat.get_component<UiRect>()->screen_area();
    int under_chat = 0;
    for (WorldLabel* label : all<WorldLabel>()) {
        if (!label->label->active_in_hierarchy())
            continue;
        const UiRect::Area area = label->label->get_component<UiRect>()->screen_area();
        const Vec2 centre = area.min + area.size * 0.5f;
        if (centre.y < window.min.y + 20.0f || centre.y > window.min.y + window.size.y - 130.0f || centre.x < 20.0f
            || centre.x > h.world().screen_size().x - 20.0f)
            continue;
        ++under_chat;
        const RgbaImage with = render();
        label->label->set_active(false);
        label->set_enabled(false);
        const RgbaImage without = render();
        label->set_enabled(true);
        const int x = static_cast<int>(centre.x), y = static_cast<int>(h.world().screen_size().y - centre.y);
        int largest = 0;
        for (int dy = -8; dy <= 8; ++dy)
            for (int dx = -40; dx <= 40; ++dx)
                for (auto channel : {red_of, green_of, blue_of})
                    largest = std::max(largest, std::abs(int(channel(with.at(x + dx, y + dy))) - int(channel(without.at(x + dx, y + dy)))));
        EXPECT_LT(largest, 24) << label->object().name() << " shows through the chat";
    }
    EXPECT_GE(under_chat, 1) << "a label lies under the chat";
}

// A place that a landmark stands for (Jingtong's station) is named once on
// the map: by its place name until the landmark comes, then by the landmark.
TEST_F(SceneLead, APlaceWithALandmarkIsNamedOnce)
{
    start({{"MissionTutorial1", 2}});
    h.run_for(TitleContentText::shown_for + 0.5f);
    SceneObject& station = *find_anywhere("Landmark MissionTutorial1");
    stand_at(station.transform().position() + Vec3{0.0f, 0.0f, 20.0f});
    const auto names_shown = [this](const std::string& name) {
        int shown = 0;
        for (WorldLabel* label : all<WorldLabel>())
            if (label->label->active_in_hierarchy() && label->label->get_component<Text>()->shown() == name)
                ++shown;
        return shown;
    };
    ASSERT_TRUE(station.active_self());
    EXPECT_EQ(names_shown("菁桐車站"), 1) << "with its landmark";
    station.set_active(false);
    h.frames(2);
    EXPECT_EQ(names_shown("菁桐車站"), 1) << "before its landmark comes";
}

// Standing just behind a landmark, as seen from the oblique view, the
// player's marker is drawn over the landmark's pin, and no name lies over it.
TEST_F(SceneLead, ThePlayersMarkerIsNotHiddenUnderAPin)
{
    start({{"MissionTutorial1", 2}});
    h.run_for(TitleContentText::shown_for + 0.5f);
    SceneObject& marker = *find_anywhere("Landmark MissionTutorial2");
    // Behind its pin, and further back, behind the name over it.
    for (float behind : {4.0f, 17.0f}) {
        SCOPED_TRACE(behind);
        stand_at(marker.transform().position() + Vec3{0.0f, 0.0f, behind});
        const RgbaImage image = render();
        const Vec3 pixel = camera().world_to_screen_point(player().position() + Vec3{0.0f, 3.0f, 0.0f});
        const std::uint32_t seen = image.at(static_cast<int>(pixel.x), static_cast<int>(h.world().screen_size().y - pixel.y));
        EXPECT_GT(int(blue_of(seen)), int(red_of(seen)) + 60) << "the blue marker, not what stands over it";
        for (WorldLabel* label : all<WorldLabel>()) {
            if (!label->label->active_in_hierarchy())
                continue;
            const UiRect::Area area = label->label->get_component<UiRect>()->screen_area();
            const bool over = pixel.x > area.min.x && pixel.x < area.min.x + area.size.x && pixel.y > area.min.y && pixel.y < area.min.y + area.size.y;
            EXPECT_FALSE(over) << label->object().name() << " lies over the player's marker";
        }
    }
    EXPECT_TRUE(find_anywhere("Reach MissionTutorial2")->find_child("Ring")->active_self());
    EXPECT_FALSE(find_anywhere("Reach MissionTutorial1")->find_child("Ring")->active_self()) << "a done mission has no ring";
}

// The opening asks a question: its answers are not offered while the
// question is still being revealed, and are once it has been.
TEST_F(SceneLead, AnswersComeUpOnceTheirQuestionIsRevealed)
{
    start({});
    ChatMessenger& chat = *all<ChatMessenger>().front();
    SceneObject& answers = *chat.Answer_obj[0];
    bool offered = false;
    bool waited = false;
    for (int frame = 0; frame < 32 * 30 && !offered; ++frame) {
        h.frame();
        const SceneObject& rows = chat._ChatContent->object();
        if (!chat.IsWaitingForNext || rows.child_count() == 0)
            continue;
        const TextReveal& question = *rows.child(rows.child_count() - 1).get_component<TextReveal>();
        const bool revealed = question.enabled() && !question.is_revealing();
        waited = waited || !revealed;
        offered = answers.active_in_hierarchy();
        EXPECT_TRUE(!offered || revealed) << "answers over a question still coming in, frame " << frame;
    }
    EXPECT_TRUE(waited) << "the question takes a while to reveal";
    EXPECT_TRUE(offered);
}

} // namespace
} // namespace pingxi
