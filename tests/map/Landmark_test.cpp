/*
 * Puts a landmark marker through whole frames in a scene harness: the tests write progress keys,
 * flags or shop data, run a frame and read back the panel's text, the sprites, the button's
 * collider and the keys. Taps are aimed by projecting world points through the fixture's own
 * camera, so they take the same road as a player's. The parameterised suite at the end reuses the
 * fixture and adds a second landmark, which stays hidden until the table has been delivered,
 * because the open flag is settled when a landmark is first shown.
 */
#include "map/Landmark.h"

#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/sprite_renderer.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "state/LoadGoogle.h"
#include "state/ProgressKeys.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace pingxi {
namespace {

using testing::SceneHarness;

Sprite named(std::string name)
{
    Sprite sprite;
    sprite.name = std::move(name);
    return sprite;
}

// The tests compare sprites by address, not by name. The landmarks keep pointers to these five, so
// they live at namespace scope and outlast any fixture.
const Sprite marker_todo = named("marker_todo");
const Sprite marker_done = named("marker_done");
const Sprite button_start = named("button_start");
const Sprite button_in_mission = named("button_in_mission");
const Sprite button_done = named("button_done");

// A marker with its tag panel and start button, built as the map scene
// builds one: the panel two levels above the button, hidden at first.
struct LandmarkObjects {
    LandmarkObjects(World& world, std::string name, Vec3 at, bool shown = true)
        : marker(world.create(std::move(name)))
    {
        // Done before the components are added, so with shown false the Landmark joins an object
        // that is already inactive and cannot decide anything before a test shows it.
        marker.set_active(shown);
        marker.transform().set_position(at);
        marker_sprite = &marker.add_component<SpriteRenderer>();
        marker.add_component<Collider>();

        SceneObject& tag = world.create("Tag", &marker);
        tag.set_tag(std::string(Landmark::MapTag));
        // Above the marker, off the line of sight through it.
        tag.transform().local_position = {0.0f, 3.0f, 0.0f};
        text = &tag.add_component<Text>();
        // Differs from the texts the tests expect, so a match proves that the landmark wrote the
        // text itself.
        text->set_text("(authored)");
        SceneObject& button = world.create("Tag_Btn", &tag);
        button.set_tag("MissionPingXi03");
        button_sprite = &button.add_component<SpriteRenderer>();
        button_collider = &button.add_component<Collider>();
        tag.set_active(false);

        landmark = &marker.add_component<Landmark>();
        landmark->ID = "2";
        landmark->MissionName = "MissionPingXi03";
        // The order is part of the contract: the first sprite is for a mission still to do, the
        // second for a finished one.
        landmark->MissionTag = {&marker_todo, &marker_done};
        landmark->Tag_txt = text;
        landmark->Tag = &tag;
        landmark->Tag_Btn = &button;
        // Ordered as start, in mission, done. A closed shop borrows the third one.
        landmark->Tag_BtnSprite = {&button_start, &button_in_mission, &button_done};
    }

    SceneObject& marker;
    SpriteRenderer* marker_sprite = nullptr;
    Text* text = nullptr;
    SpriteRenderer* button_sprite = nullptr;
    Collider* button_collider = nullptr;
    Landmark* landmark = nullptr;
};

struct LandmarkTest : ::testing::Test {

    // The map camera looks along +z at the origin from 20 units away.
    SceneHarness h;
    // make_camera() runs during member initialisation and uses h, so h has to stay declared above
    // this line; cafe needs its world as well.
    Camera& camera = make_camera();
    LandmarkObjects cafe{h.world(), "Cafe", {0.0f, 0.0f, 0.0f}};

    Camera& make_camera()
    {
        SceneObject& object = h.world().create("Map Camera");
        object.transform().set_position({0.0f, 0.0f, -20.0f});
        return object.add_component<Camera>();
    }

    // Drops the depth from the projected point, leaving the pixel to tap in order to hit that
    // place.
    Vec2 pixel_of(Vec3 world_point) const
    {
        Vec3 screen = camera.world_to_screen_point(world_point);
        return {screen.x, screen.y};
    }

    int mission() { return h.key("MissionPingXi03"); }
    void set_mission(int value) { h.prefs().set_int("MissionPingXi03", value); }
    // This is the flag the landmark under test listens to; setting InMission1 instead has no
    // effect on it, as a test below checks.
    void set_running(int value) { h.prefs().set_int(ProgressKeys::InMission2, value); }
};

TEST_F(LandmarkTest, PanelFollowsTheKeysByTheFirstMatchingRow)
{
    struct Case {
        int running;
        int mission;
        const char* text;
        const Sprite* button;
        bool startable;
    };
    // A mission of exactly 2 reads as done with the flag set or not, while 7 does so here with the
    // flag set. At 0 or 1 a non-zero flag, even -3, reads as in mission. Only zero with zero can
    // be started. Idle pairs such as 0 with 1 or 0 with 3 are left out because they reset the key,
    // which the next test covers.
    const Case cases[] = {
        {0, 0, "執行任務", &button_start, true},
        {1, 0, "任務中", &button_in_mission, false},
        {1, 1, "任務中", &button_in_mission, false},
        {-3, 1, "任務中", &button_in_mission, false},
        {1, 2, "任務完成", &button_done, false},
        {1, 7, "任務完成", &button_done, false},
        {0, 2, "任務完成", &button_done, false},
    };
    // One landmark goes through the rows in turn, so the panel has to move on from whatever state
    // the row before left. It stays hidden all the while and is updated all the same.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "running " << c.running << ", mission " << c.mission);
        set_running(c.running);
        set_mission(c.mission);
        h.frame();
        EXPECT_EQ(cafe.text->text(), c.text);
        EXPECT_EQ(cafe.button_sprite->sprite, c.button);
        EXPECT_EQ(cafe.button_collider->enabled(), c.startable);
        // Showing a state must not write the key.
        EXPECT_EQ(mission(), c.mission);
    }
}

TEST_F(LandmarkTest, MissionLeftInProgressIsOfferedAgainOnceTheGroupIsIdle)
{
    // With the flag at 0, 3 is an orphan too, although 7 passes for done while the flag is set: an
    // idle group accepts only an exact 2 as done.
    for (int orphan : {1, 3, -1}) {
        SCOPED_TRACE(orphan);
        set_running(0);
        set_mission(orphan);
        // The round before leaves the start text behind, so without this an untouched text could
        // not be told from a rewritten one. The first frame only resets the key; the second one
        // reads 0 and 0 and offers the mission.
        cafe.text->set_text("(before)");
        h.frame();
        EXPECT_EQ(mission(), 0);
        EXPECT_EQ(cafe.text->text(), "(before)");
        h.frame();
        EXPECT_EQ(cafe.text->text(), "執行任務");
        EXPECT_TRUE(cafe.button_collider->enabled());
    }
}

TEST_F(LandmarkTest, OnlyTheOwnGroupsFlagCounts)
{
    h.prefs().set_int(ProgressKeys::InMission1, 1);
    set_mission(1);
    h.frame();
    EXPECT_EQ(mission(), 0);
}

TEST_F(LandmarkTest, MarkerShowsDoneOnTheFrameTheKeyBecomesTwoWhateverOpenIs)
{
    h.frame();
    EXPECT_EQ(cafe.marker_sprite->sprite, &marker_todo);
    // Each round ends back at 0, so the next starts from the to-do sprite and the change is
    // checked in both directions.
    for (bool open : {true, false}) {
        cafe.landmark->Open = open;
        set_mission(2);
        h.frame();
        EXPECT_EQ(cafe.marker_sprite->sprite, &marker_done);
        set_mission(0);
        h.frame();
        EXPECT_EQ(cafe.marker_sprite->sprite, &marker_todo);
    }
}

TEST_F(LandmarkTest, ClosedShopOffersNothingAndKeepsAnOrphanedMission)
{
    // The first frame decides Open, so a false written before it could be overwritten; written
    // afterwards it stands.
    h.frame();
    cafe.landmark->Open = false;
    set_running(0);
    set_mission(1);
    // An open landmark would reset the orphaned 1 in the first frame and offer the mission in the
    // second, so two frames are needed to show that a closed one does neither.
    h.frames(2);
    EXPECT_EQ(cafe.text->text(), "店休中");
    EXPECT_EQ(cafe.button_sprite->sprite, &button_done);
    EXPECT_FALSE(cafe.button_collider->enabled());
    EXPECT_EQ(mission(), 1);
}

TEST_F(LandmarkTest, TapOnTheMarkerTogglesItsPanelAndClosesEveryOtherMapPanel)
{
    // Six units to the side, so a tap on one marker does not land on the other.
    LandmarkObjects station{h.world(), "Station", {6.0f, 0.0f, 0.0f}};
    SceneObject& bike_panel = h.world().create("BikePanel");
    // The tag alone makes this a map panel: it has no Landmark, yet it gets closed, while the
    // untagged object below stays active.
    bike_panel.set_tag(std::string(Landmark::MapTag));
    SceneObject& other_panel = h.world().create("Unrelated");
    h.frame();

    h.tap(pixel_of(station.marker.transform().position()));
    ASSERT_TRUE(station.landmark->Tag->active_self());

    h.tap(pixel_of(cafe.marker.transform().position()));
    EXPECT_TRUE(cafe.landmark->Tag->active_self());
    EXPECT_FALSE(station.landmark->Tag->active_self());
    EXPECT_FALSE(bike_panel.active_self());
    EXPECT_TRUE(other_panel.active_self());

    h.tap(pixel_of(cafe.marker.transform().position()));
    EXPECT_FALSE(cafe.landmark->Tag->active_self());
}

TEST_F(LandmarkTest, TapsThatDoNotHitTheMarkerFirstLeaveThePanel)
{
    h.frame();
    cafe.landmark->SwitchTag();
    // The start button's tap is the area controller's.
    h.tap(pixel_of(cafe.landmark->Tag_Btn->transform().position()));
    EXPECT_TRUE(cafe.landmark->Tag->active_self());
    // Closed again, so that a tap wrongly taken for the marker's would show up as an open panel in
    // the checks below.
    cafe.landmark->SwitchTag();

    h.tap({5.0f, 5.0f});
    EXPECT_FALSE(cafe.landmark->Tag->active_self());

    SceneObject& wall = h.world().create("Wall");
    // Lies between the camera at z = -20 and the marker at z = 0, so the ray aimed at the marker
    // meets the wall first.
    wall.transform().set_position({0.0f, 0.0f, -5.0f});
    wall.add_component<Collider>();
    h.tap(pixel_of(cafe.marker.transform().position()));
    EXPECT_FALSE(cafe.landmark->Tag->active_self());
}

TEST_F(LandmarkTest, WithoutAMapCameraTheLandmarkStillShowsItsStateAndSaysWhy)
{
    camera.object().set_active(false);
    h.frame();
    // Still aimed at the marker, so the closed panel means that the tap went unhandled, not that
    // it missed.
    h.tap(pixel_of(cafe.marker.transform().position()));
    EXPECT_FALSE(cafe.landmark->Tag->active_self());
    EXPECT_EQ(cafe.text->text(), "執行任務");
    EXPECT_TRUE(h.log().contains("Map Camera"));
}

// The open flag, decided the first time the landmark is shown, from the
// "Shop" table as the content loader received it.
struct ShopCase {
    const char* name;
    std::string storename;
    bool scene_open;
    // Left empty when no table arrives before the landmark is shown.
    std::optional<TableResponse> response;
    bool open;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ShopCase& c, std::ostream* out) { *out << c.name; }

struct LandmarkShopTest : LandmarkTest, ::testing::WithParamInterface<ShopCase> {};

TEST_P(LandmarkShopTest, DecidesOpenOnceFromTheShopTable)
{
    const ShopCase& c = GetParam();
    SceneObject& loader = h.world().create("LoadGoogle");
    loader.add_component<LoadGoogle>();
    LandmarkObjects shop{h.world(), "Shop", {0.0f, 0.0f, 30.0f}, /*shown=*/false};
    shop.landmark->Storename = c.storename;
    shop.landmark->Open = c.scene_open;
    if (c.response)
        h.tables().respond(c.response->kind, c.response->table, c.response->payload);
    // Lets the loader take in the response while the shop is still hidden.
    h.frame();

    shop.marker.set_active(true);
    h.frame();
    EXPECT_EQ(shop.landmark->Open, c.open);
    EXPECT_EQ(shop.text->text(), c.open ? "執行任務" : "店休中");

    // A table that arrives later changes nothing.
    h.tables().respond(QueryKind::get_table, "Shop", c.open ? R"([["茶行",0]])" : R"([["茶行",1]])");
    // The late table carries the opposite mark, so anything that still read it in these two frames
    // would flip the flag of a listed shop.
    h.frames(2);
    EXPECT_EQ(shop.landmark->Open, c.open);
}

TableResponse shop_table(std::string payload) { return {QueryKind::get_table, "Shop", std::move(payload)}; }

// No usable table, whether none came, it has no rows, does not parse or is of another kind or
// name, keeps the scene value. A table with rows decides: the first row with the shop's name must
// hold the number 1, and anything else closes the shop. Where the table decides, the scene value
// is the opposite of the expected one, so a landmark that ignored the table would fail.
INSTANTIATE_TEST_SUITE_P(Shops, LandmarkShopTest,
    ::testing::Values(
        ShopCase{"NotAShopIsOpenWithoutTable", "", false, std::nullopt, true},
        ShopCase{"NotAShopIsOpenWhateverTheTable", "", false, shop_table(R"([["茶行",0]])"), true},
        ShopCase{"NoTableKeepsSceneOpen", "茶行", true, std::nullopt, true},
        ShopCase{"NoTableKeepsSceneClosed", "茶行", false, std::nullopt, false},
        ShopCase{"NoRowsKeepSceneValue", "茶行", false, shop_table("[]"), false},
        ShopCase{"MarkedOne", "茶行", false, shop_table(R"([["茶行",1]])"), true},
        ShopCase{"MarkedOneAsDecimal", "茶行", false, shop_table(R"([["茶行",1.0]])"), true},
        ShopCase{"MarkedZero", "茶行", true, shop_table(R"([["茶行",0]])"), false},
        ShopCase{"MarkedOneAsText", "茶行", true, shop_table(R"([["茶行","1"]])"), false},
        ShopCase{"MarkedTrue", "茶行", true, shop_table(R"([["茶行",true]])"), false},
        ShopCase{"NoMark", "茶行", true, shop_table(R"([["茶行"]])"), false},
        ShopCase{"NotListed", "茶行", true, shop_table(R"([["咖啡館",1]])"), false},
        ShopCase{"ListedAfterOthers", "茶行", false, shop_table(R"([["咖啡館",0],["茶行",1]])"), true},
        ShopCase{"FirstListingCounts", "茶行", false, shop_table(R"([["茶行",1],["茶行",0]])"), true},
        ShopCase{"NameMustBeText", "1", true, shop_table(R"([[1,1]])"), false},
        ShopCase{"RowsThatAreNotRowsClose", "茶行", true, shop_table(R"([1,{"a":2}])"), false},
        ShopCase{"NotJsonIsNoRows", "茶行", false, shop_table(R"([["茶行",1])"), false},
        ShopCase{"NotAnArrayIsNoRows", "茶行", false, shop_table(R"({"茶行":1})"), false},
        ShopCase{"OtherKindIgnored", "茶行", false,
            TableResponse{QueryKind::get_objects, "Shop", R"([["茶行",1]])"}, false},
        ShopCase{"OtherTableIgnored", "茶行", false,
            TableResponse{QueryKind::get_table, "Account", R"([["茶行",1]])"}, false}),
    [](const ::testing::TestParamInfo<ShopCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace pingxi
