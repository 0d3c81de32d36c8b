/*
 * Checks when AreaCheck switches the Pingxi controller on: the player must be near the check
 * point, the save applied, the Pingxi story table there and no main-area talk going on.
 * AreaCheckScene joins a Pingxi area, a check point and the component under test; player_at moves
 * the player and runs the frame in which the check can react.
 */
#include "story/AreaCheck.h"

#include "platform/pref_store.h"
#include "state/ProgressKeys.h"
#include "support/pingxi_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace pingxi {
namespace {

using testing::PingXiArea;
using testing::SceneHarness;

// A plain struct, not a fixture, so a loop can build a new scene for each case. The area stays on
// once switched, and a shared scene would carry that into the next case.
struct AreaCheckScene {
    AreaCheckScene()
    {
        check.transform().set_position({1000.0f, 0.0f, 0.0f});
        area_check.PlayerTarget = &area.main.player.transform();
        area_check.LoadGoogle = &area.main.loader;
        area_check.AccountData = &area.account;
    }
    bool pingxi_on() const { return area.controller.enabled(); }
    void player_at(Vec3 position)
    {
        area.main.player.transform().set_position(position);
        h.frame();
    }

    SceneHarness h;
    PingXiArea area{h};
    SceneObject& check = h.world().create("PingXiCheck");
    SceneObject& check_object = h.world().create("AreaCheck");
    AreaCheck& area_check = check_object.add_component<AreaCheck>();
};

TEST(AreaCheck, SwitchesThePingxiAreaOnWithinThreeHundredOfTheCheckPoint)
{
    struct Case {
        const char* name;
        Vec3 player;
        bool loading;
        int in_mission1;
        int nor_talking;
        bool on;
    };
    // The limit itself is outside: 299 along z switches the area on, 1300 - 1000 = 300 along x
    // does not. The last two cases differ only in nor_talking, so a main-area mission blocks the
    // switch only while the guide talks.
    const Case cases[] = {
        {"inside", {1000.0f, 0.0f, 299.0f}, false, 0, 0, true},
        {"exactly 300", {1300.0f, 0.0f, 0.0f}, false, 0, 0, false},
        {"save not applied", {1000.0f, 0.0f, 10.0f}, true, 0, 0, false},
        {"the guide talks in a main-area mission", {1000.0f, 0.0f, 10.0f}, false, 1, 1, false},
        {"a main-area mission waits for the player (the cafe's sign)", {1000.0f, 0.0f, 10.0f}, false, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AreaCheckScene s;
        s.area.account.loading = c.loading;
        s.h.prefs().set_int(ProgressKeys::InMission1, c.in_mission1);
        s.h.prefs().set_int(ProgressKeys::NorTalking, c.nor_talking);
        s.player_at(c.player);
        EXPECT_EQ(s.pingxi_on(), c.on);
    }
}

TEST(AreaCheck, WaitsForThePingxiTablesAndStaysOnWhenThePlayerLeaves)
{
    AreaCheckScene s;
    // With the table gone, even a player standing right on the check point must not switch the
    // area on.
    LoadGoogle::NorContent_PingXi.reset();
    s.player_at({1000.0f, 0.0f, 0.0f});
    EXPECT_FALSE(s.pingxi_on());
    s.h.tables().respond(QueryKind::get_table, "NorTalk_PingXi", testing::story_table(25, 9));
    s.h.frames(2);
    EXPECT_TRUE(s.pingxi_on());
    s.player_at({0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(s.pingxi_on());
}

TEST(AreaCheck, WithoutACheckPointItSaysSoOnceAndNeverSwitches)
{
    AreaCheckScene s;
    // Destroyed before the component's first frame, so it never gets to see a check point.
    s.h.world().destroy(s.check);
    s.h.frames(5);
    EXPECT_FALSE(s.pingxi_on());
    const auto& lines = s.h.log().lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.find("PingXiCheck") != std::string::npos; }), 1);
}

} // namespace
} // namespace pingxi
