/*
 * Checks a small script language that plays the game: first how text becomes commands, conditions
 * and error messages, then how a runner carries the commands out against a test world. The runner
 * tests share a fixture whose run() parses a script and, if that succeeds, hands the commands to
 * the runner. The runner turns them into pointer and text input, hook calls or waiting, and lets
 * game time pass by calling the frame function it was given. That function ticks the world and
 * counts, so a test can measure a command's cost in frames or in world time; one second is 32
 * frames here. Hooks such as on_mark or on_walk must be set before the run that needs them.
 */
#include "app/headless_runner.h"
#include "app/headless_script.h"

#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/physics.h"
#include "platform/render/software_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/drag_handler.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_rect.h"
#include "support/scene_harness.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <glm/geometric.hpp>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pingxi {
namespace {

using testing::SceneHarness;

TEST(HeadlessScript, ReadsEveryCommand)
{
    std::string error;
    const auto commands = HeadlessScript::parse("# a demo\n"
                                                "tap 10 20.5\n"
                                                "\n"
                                                "tap-object Map Camera\n"
                                                "drag 1 2 3 4\n"
                                                "drag 1 2 3 4 1.5\n"
                                                "type 平溪 老衔\\b街\n"
                                                "wait 0.5\n"
                                                "frames 3\n"
                                                "target-in Tutorial1\n"
                                                "target-out Tutorial1\r\n"
                                                "screenshot out/first frame.png\n",
        error);
    ASSERT_TRUE(commands) << error;
    ASSERT_EQ(commands->size(), 10u);
    using Kind = HeadlessCommand::Kind;
    const auto& c = *commands;
    EXPECT_EQ(c[0].kind, Kind::tap);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[0].from, Vec2(10.0f, 20.5f));
    EXPECT_EQ(c[1].kind, Kind::tap_object);
    // A name runs to the end of its line, spaces included, so it needs no quotes.
    EXPECT_EQ(c[1].text, "Map Camera");
    EXPECT_EQ(c[2].to, Vec2(3.0f, 4.0f));
    // A drag without a fifth number takes the default duration; the next one gives 1.5 and keeps
    // it.
    EXPECT_EQ(c[2].seconds, HeadlessScript::default_drag_seconds);
    EXPECT_EQ(c[3].seconds, 1.5f);
    EXPECT_EQ(c[4].text, "平溪 老衔\b街"); // a backslash and b: the erasing key
    EXPECT_EQ(c[5].seconds, 0.5f);
    EXPECT_EQ(c[6].count, 3);
    EXPECT_EQ(c[7].kind, Kind::target_in);
    EXPECT_EQ(c[8].kind, Kind::target_out);
    // This script line ends in a carriage return and a newline. The carriage return must be
    // dropped, or the name would match no target.
    EXPECT_EQ(c[8].text, "Tutorial1");
    EXPECT_EQ(c[9].text, "out/first frame.png");
    EXPECT_EQ(c[9].line, 12);
}

TEST(HeadlessScript, ReadsTheConditionsOfAResumableRun)
{
    std::string error;
    const auto commands = HeadlessScript::parse("when MissionPingXi01 == 0: tap-object Start Button\n"
                                                "when shown Bag Panel: tap 1 2\n"
                                                "when hidden Bag Panel: mark bag closed\n"
                                                "wait-until InMission2 >= -1\n"
                                                "wait-until hidden Account Panel\n"
                                                "mark saved 3\n"
                                                "when empty Login Name: drag-object Letter Z by 35 -2.5\n"
                                                "drag-object Lantern 木 to Slot 1\n",
        error);
    ASSERT_TRUE(commands) << error;
    ASSERT_EQ(commands->size(), 8u);
    using Kind = HeadlessCondition::Kind;
    using Compare = HeadlessCondition::Compare;
    const auto& c = *commands;
    // The guards are a list because one "when" may follow another on the same line; the command
    // runs if all of them hold.
    ASSERT_EQ(c[0].when.size(), 1u);
    EXPECT_EQ(c[0].when[0].kind, Kind::key);
    EXPECT_EQ(c[0].when[0].name, "MissionPingXi01");
    EXPECT_EQ(c[0].when[0].compare, Compare::equal);
    EXPECT_EQ(c[0].kind, HeadlessCommand::Kind::tap_object);
    EXPECT_EQ(c[0].text, "Start Button");
    EXPECT_EQ(c[1].when[0].kind, Kind::shown);
    EXPECT_EQ(c[1].when[0].name, "Bag Panel");
    EXPECT_EQ(c[1].from, Vec2(1.0f, 2.0f));
    EXPECT_EQ(c[2].when[0].kind, Kind::hidden);
    EXPECT_EQ(c[2].text, "bag closed");
    // What a wait-until waits for is kept in "condition", apart from the "when" guards, which
    // decide whether the command runs at all.
    EXPECT_TRUE(c[3].when.empty());
    EXPECT_EQ(c[3].kind, HeadlessCommand::Kind::wait_until);
    EXPECT_EQ(c[3].condition.compare, Compare::greater_equal);
    EXPECT_EQ(c[3].condition.value, -1);
    EXPECT_EQ(c[4].condition.kind, Kind::hidden);
    EXPECT_EQ(c[4].condition.name, "Account Panel");
    EXPECT_EQ(c[5].kind, HeadlessCommand::Kind::mark);
    EXPECT_EQ(c[6].when[0].kind, Kind::empty);
    EXPECT_EQ(c[6].when[0].name, "Login Name");
    EXPECT_EQ(c[6].text, "Letter Z");
    // The "by" form leaves "onto" empty and stores an offset in "to", so here (35, -2.5) is a
    // distance and not a place on the screen. The "to" form fills "onto" with the target's name
    // instead.
    EXPECT_EQ(c[6].onto, "");
    EXPECT_EQ(c[6].to, Vec2(35.0f, -2.5f));
    EXPECT_EQ(c[7].text, "Lantern 木");
    EXPECT_EQ(c[7].onto, "Slot 1");

    // The game's value stands on the left of the comparison and the script's on the right. With 2
    // in the game and 1 in the script, "less" asks 2 < 1 and fails, while "greater" asks 2 > 1 and
    // holds.
    const std::pair<HeadlessCondition::Compare, bool> at_two[] = {{Compare::equal, false}, {Compare::not_equal, true},
        {Compare::less, false}, {Compare::less_equal, false}, {Compare::greater, true}, {Compare::greater_equal, true}};
    for (auto [compare, expected] : at_two)
        EXPECT_EQ((HeadlessCondition{Kind::key, "K", compare, 1}.holds_for(2)), expected);
}

TEST(HeadlessScript, AnErrorNamesItsLine)
{
    struct Case {
        const char* script;
        const char* error;
    };
    // A malformed command is answered with its usage, a well-formed one with an impossible value
    // by a message of its own. "wait nan" belongs to the first kind: comparisons with NaN are
    // false, so a test for less than zero would let it through. A fault after a valid "when" is
    // reported as that of the inner command.
    const Case cases[] = {
        {"tap 1 2\ntapp 1 2\n", "line 2: unknown command 'tapp'"},
        {"tap 1\n", "line 1: expected tap X Y"},
        {"\n\ntap 1 two\n", "line 3: expected tap X Y"},
        {"drag 1 2 3\n", "line 1: expected drag X1 Y1 X2 Y2 [SECONDS]"},
        {"drag 1 2 3 4 -1\n", "line 1: a drag cannot take less than no time"},
        {"wait\n", "line 1: expected wait SECONDS"},
        {"wait -2\n", "line 1: cannot wait less than no time"},
        {"wait nan\n", "line 1: expected wait SECONDS"},
        {"frames 0\n", "line 1: expected frames N, with N a whole number from 1"},
        {"frames 2.5\n", "line 1: expected frames N, with N a whole number from 1"},
        {"# ok\nscreenshot shot.jpg\n", "line 2: expected screenshot FILE.png"},
        {"type\n", "line 1: expected type TEXT"},
        {"tap-object   \n", "line 1: expected tap-object NAME"},
        {"wait-until Key ~ 1\n", "line 1: expected wait-until KEY OP N | shown NAME | hidden NAME"},
        {"wait-until shown\n", "line 1: expected wait-until KEY OP N | shown NAME | hidden NAME"},
        {"when Key = 1: tap 1 2\n", "line 1: expected when KEY OP N: COMMAND, or when shown, hidden or empty NAME: COMMAND"},
        {"when Key == 1 tap 1 2\n", "line 1: expected when KEY OP N: COMMAND, or when shown, hidden or empty NAME: COMMAND"},
        {"wait-up-to soon shown X\n", "line 1: expected wait-up-to SECONDS CONDITION"},
        {"drag-object Letter Z\n", "line 1: expected drag-object NAME to NAME or drag-object NAME by DX DY"},
        {"drag-object Letter Z by 3\n", "line 1: expected drag-object NAME to NAME or drag-object NAME by DX DY"},
        {"when Key == 1: tapp 1 2\n", "line 1: unknown command 'tapp'"},
        {"when Key == 1: tap 1\n", "line 1: expected tap X Y"},
        {"when Key == 1: when Other: tap 1 2\n", "line 1: expected when KEY OP N: COMMAND, or when shown, hidden or empty NAME: COMMAND"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(HeadlessScript::parse(c.script, error)) << c.script;
        // The whole message is compared, so a change of wording in the parser has to be made in
        // the table as well.
        EXPECT_EQ(error, c.error) << c.script;
    }
}

// Gives each test a fresh world with a canvas, a runner and counters, so neither frames nor
// objects carry over from one test to the next.
class HeadlessRun : public ::testing::Test {
protected:
    // The runner is built from the world and the renderer, so both must exist before it. The frame
    // function reads the counters through the fixture when it is called, which lets a test change
    // end_after_frames after construction.
    HeadlessRun() : runner(h.world(), renderer, [this](float dt) {
        h.world().tick(dt);
        ++frames_passed;
        // Returning false tells the runner that the game has ended. The count goes up from 0, so
        // the default of -1 is never met and the run goes on.
        return frames_passed != end_after_frames;
    })
    {
        // The harness routes the pointer to the widgets, as the game does.
        auto& canvas_object = h.world().create("Canvas");
        canvas_object.add_component<Canvas>();
        canvas_object.add_component<UiRect>();
        canvas = &canvas_object;
    }

    // Puts a widget with an image on the canvas. The position is measured from the middle of the
    // screen with y pointing up, so {0, -200} on a screen of 540 x 960 has its centre at pixel
    // (270, 280).
    SceneObject& widget(const char* name, Vec2 position, Vec2 size)
    {
        auto& object = h.world().create(name, canvas);
        auto& rect = object.add_component<UiRect>();
        rect.size_delta = size;
        rect.set_anchored_position({position.x, position.y, 0.0f});
        object.add_component<Image>();
        return object;
    }

    bool run(const char* script)
    {
        // Cleared first so that a message from an earlier run in the same test cannot be taken for
        // this one's.
        error.clear();
        const auto commands = HeadlessScript::parse(script, error);
        // A script that does not parse never reaches the runner. In either case the reason is left
        // in "error", which the tests print or compare.
        return commands && runner.run(*commands, error);
    }

    SceneHarness h;
    SoftwareRenderer renderer;
    int frames_passed = 0;
    int end_after_frames = -1;
    // Members are built in the order they are declared, so this has to stay below the harness and
    // the renderer it is given.
    HeadlessRunner runner;
    SceneObject* canvas = nullptr;
    std::string error;
};

TEST_F(HeadlessRun, TapsReachWidgetsByPlaceOrByName)
{
    int clicks = 0;
    widget("Login", {0, -200}, {200, 100}).add_component<Button>().on_click([&] { ++clicks; });
    // The screen is 540 x 960; the button's centre is 200 below its middle.
    ASSERT_TRUE(run("tap 270 280\ntap 10 10\ntap-object Login\n")) << error;
    // The tap at (10, 10) misses the button, which covers x from 170 to 370 and y from 230 to 330.
    // The other two taps hit it, one by place and one by name.
    EXPECT_EQ(clicks, 2);
}

TEST_F(HeadlessRun, TypedTextGoesToTheFocusedField)
{
    auto& object = widget("Account", {0, 0}, {300, 80});
    auto& field = object.add_component<InputField>();
    ASSERT_TRUE(run("tap-object Account\ntype 平溪\ntype ab\n")) << error;
    // The focus gained by the tap lasts over both type commands, and the second adds to the text
    // instead of replacing it.
    EXPECT_EQ(field.text, "平溪ab");
}

TEST_F(HeadlessRun, TapObjectFindsAThreeDObjectWhereTheCameraSeesIt)
{
    auto& camera_object = h.world().create("Map Camera");
    camera_object.transform().local_position = {0, 50, -50};
    camera_object.transform().look_at({0, 0, 0});
    auto& camera = camera_object.add_component<Camera>();
    auto& landmark = h.world().create("Landmark");
    landmark.transform().local_position = {20, 0, 10};
    auto& collider = landmark.add_component<Collider>();
    collider.center = {0, 2, 0};
    collider.size = {3, 4, 3};

    const auto point = runner.screen_point_of("Landmark");
    ASSERT_TRUE(point);
    // Sends a ray back through the point the runner chose. Hitting the collider shows that a tap
    // there would reach the landmark, without fixing the exact pixel.
    const auto hit = Physics::raycast(h.world(), camera.screen_point_to_ray(*point));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &collider);

    // The camera stands at (0, 50, -50) and looks at the origin. The collider's centre moves to
    // (0, 2, -100), about 1.4 units behind the camera's plane, so it has no place on the screen
    // although the object still exists.
    landmark.transform().local_position = {0, 0, -100}; // behind the camera
    EXPECT_FALSE(run("tap-object Landmark\n"));
    EXPECT_EQ(error, "line 1: Landmark is not on the screen");
    EXPECT_FALSE(run("frames 1\ntap-object Nowhere\n"));
    EXPECT_EQ(error, "line 2: no object named Nowhere is shown");
}

TEST_F(HeadlessRun, DragsMoveThePointerWhileHeldAndTimePasses)
{
    const double start = h.world().time();
    ASSERT_TRUE(run("drag 100 100 300 500 0.5\n")) << error;
    EXPECT_EQ(h.world().input().pointer_position(), Vec2(300.0f, 500.0f));
    // Pressed, sixteen moves, released.
    EXPECT_NEAR(h.world().time() - start, 18 * HeadlessRunner::frame_time, 1e-6);
    ASSERT_TRUE(run("wait 1\nframes 2\n")) << error;
    // The 18 frames of the drag, 32 for the second of waiting and 2 more make 52.
    EXPECT_NEAR(h.world().time() - start, 52 * HeadlessRunner::frame_time, 1e-6);
}

TEST_F(HeadlessRun, ObjectsAreDraggedOntoEachOtherOrByPixels)
{
    widget("Lantern 木", {-200, 0}, {100, 100});
    widget("Slot 1", {200, 300}, {100, 100});
    // Both places are read before the drags. These widgets have no drag handler and stay where
    // they are, so the second drag starts from the same lantern point as the first.
    const Vec2 lantern = *runner.screen_point_of("Lantern 木");
    const Vec2 slot = *runner.screen_point_of("Slot 1");
    ASSERT_TRUE(run("drag-object Lantern 木 to Slot 1\n")) << error;
    EXPECT_EQ(h.world().input().pointer_position(), slot);
    ASSERT_TRUE(run("drag-object Lantern 木 by 35 -20\n")) << error;
    EXPECT_EQ(h.world().input().pointer_position(), lantern + Vec2(35.0f, -20.0f));
    EXPECT_FALSE(run("drag-object Lantern 木 to Slot 9\n"));
    EXPECT_EQ(error, "line 1: no object named Slot 9 is shown");
}

// Where a drag picked its object up.
struct PickUp : Component, DragHandler {
    // Stays empty until a drag begins, so a test can tell an object that was never picked up from
    // one picked up at some place.
    std::optional<Vec2> at;
    void on_begin_drag(const PointerEvent& event) override { at = event.position; }
};

TEST_F(HeadlessRun, ADragPicksItsObjectUpWhereItWasPressedAsAFingerDoes)
{
    auto& picked = widget("Lantern 木", {-200, 300}, {100, 100}).add_component<PickUp>();
    widget("Slot 1", {200, -300}, {100, 100});
    const Vec2 pressed = *runner.screen_point_of("Lantern 木");
    ASSERT_TRUE(run("drag-object Lantern 木 to Slot 1\n")) << error;
    ASSERT_TRUE(picked.at);
    // The drag begins with the pointer's first move, not with the press. That move must therefore
    // be a short one of first_move_pixels; a long first step would pick the object up far from
    // where it was pressed.
    EXPECT_NEAR(glm::distance(*picked.at, pressed), HeadlessRunner::first_move_pixels, 1e-3f);
    EXPECT_EQ(h.world().input().pointer_position(), *runner.screen_point_of("Slot 1"));
}

TEST_F(HeadlessRun, OfSeveralObjectsOfANameADragTakesOneThatNothingCovers)
{
    widget("Lantern 木", {-200, 0}, {100, 100});
    SceneObject& free = widget("Lantern 木", {0, 200}, {100, 100});
    SceneObject& cover = widget("Cover", {-200, 0}, {100, 100});
    widget("Slot 1", {200, -300}, {100, 100});
    const UiRect::Area open = free.get_component<UiRect>()->screen_area();
    const Vec2 free_centre = open.min + open.size * 0.5f;
    // The first lantern lies under the cover; the second is in the open.
    runner.widget_at = [&](Vec2 pixel) -> SceneObject* {
        const Vec2 inside = pixel - open.min;
        return inside.x >= 0 && inside.y >= 0 && inside.x <= open.size.x && inside.y <= open.size.y ? &free : &cover;
    };
    auto& picked = free.add_component<PickUp>();
    ASSERT_TRUE(run("drag-object Lantern 木 to Slot 1\n")) << error;
    ASSERT_TRUE(picked.at) << "the covered lantern was taken";
    EXPECT_NEAR(glm::distance(*picked.at, free_centre), HeadlessRunner::first_move_pixels, 1e-3f);
    // The hook refers to local variables of this test, so it is removed before they go out of
    // scope.
    runner.widget_at = nullptr;
}

TEST_F(HeadlessRun, AnEmptyFieldIsTypedIntoAndAFilledOneLeftAlone)
{
    auto& name = widget("LoginName", {0, 0}, {300, 80}).add_component<InputField>();
    const char* script = "when empty LoginName: tap-object LoginName\nwhen empty LoginName: type lantern-walker\n";
    ASSERT_TRUE(run(script)) << error;
    // On the second run the field is filled, so both guards fail. Without them the name would be
    // typed again behind the first.
    ASSERT_TRUE(run(script)) << error;
    EXPECT_EQ(name.text, "lantern-walker");
}

TEST_F(HeadlessRun, TargetsNeedTheirHooks)
{
    // No hook is set yet, and the command has to fail instead of passing without effect.
    EXPECT_FALSE(run("target-in Tutorial1\n"));
    EXPECT_EQ(error, "line 1: this scene has no image targets to show");
    std::vector<std::string> seen;
    // The hook's return value says whether the target could be shown; false makes the command
    // fail.
    runner.on_target_in = [&](const std::string& name) {
        seen.push_back("in " + name);
        return name == "Tutorial1";
    };
    runner.on_target_out = [&](const std::string& name) {
        seen.push_back("out " + name);
        return name == "Tutorial1";
    };
    ASSERT_TRUE(run("target-in Tutorial1\ntarget-out Tutorial1\n")) << error;
    EXPECT_EQ(seen, (std::vector<std::string>{"in Tutorial1", "out Tutorial1"}));
}

TEST_F(HeadlessRun, ATargetTheHooksRefuseFailsTheScriptAtItsLine)
{
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"frames 1\ntarget-in Nowhere\nframes 1\n",
            "line 2: no image target named Nowhere can be seen now (one is seen in the investigation view while its mission runs)"},
        {"target-out Nowhere\nframes 1\n", "line 1: no image target named Nowhere is in view"},
    };
    runner.on_target_in = [](const std::string&) { return false; };
    runner.on_target_out = [](const std::string&) { return false; };
    for (const auto& c : cases) {
        const double start = h.world().time();
        EXPECT_FALSE(run(c.script));
        EXPECT_EQ(error, c.error);
        // The first script spends one frame before its failing line and the second none. The
        // frames command after the failure would push the time over this limit.
        EXPECT_LE(h.world().time() - start, HeadlessRunner::frame_time + 1e-6) << "nothing after the failing line runs";
    }
}

// Calls back on every frame.
class Counted : public Component {
public:
    // Must be set before the next frame, because calling an empty std::function throws.
    std::function<void()> on_update;

protected:
    void update() override { on_update(); }
};

// Sets its key to 1 on its third frame, as a story would, later.
class LaterKey : public Component {
protected:
    void update() override
    {
        // The count passes 3 once, so the key is written a single time and not on each later
        // frame.
        if (++frames == 3)
            world().prefs().set_int("Later", 1);
    }
    int frames = 0;
};

TEST_F(HeadlessRun, AResumedRunSkipsWhatIsDoneAndWaitsForTheGame)
{
    std::vector<std::string> marks;
    runner.on_mark = [&](const std::string& mark) { marks.push_back(mark); };
    h.world().prefs().set_int("Done", 2);
    canvas->add_component<LaterKey>();
    // Guards and marks take no frames, so the three frames counted below belong to wait-until
    // alone. Of the two doubly guarded marks only the one whose conditions both hold is made.
    ASSERT_TRUE(run("when Done == 2: mark skipped the finished step\n"
                    "when Done < 2: mark played it again\n"
                    "when shown Canvas: mark the canvas is up\n"
                    "when shown Canvas: when Done == 2: mark both hold\n"
                    "when shown Canvas: when Done == 0: mark only one holds\n"
                    "when hidden Canvas: mark the canvas is gone\n"
                    "wait-until Later == 1\n"
                    "mark later\n"))
        << error;
    EXPECT_EQ(marks, (std::vector<std::string>{"skipped the finished step", "the canvas is up", "both hold", "later"}));
    EXPECT_EQ(frames_passed, 3) << "waited exactly until the key was set";

    const int before = frames_passed;
    // Unlike wait-until, wait-up-to does not fail when its time runs out. The first waits 0.25 s,
    // which is 8 frames; the second finds its key already set and spends none.
    ASSERT_TRUE(run("wait-up-to 0.25 Never == 1\nwait-up-to 5 Later == 1\n")) << error;
    EXPECT_EQ(frames_passed - before, 8) << "a quarter of a second for what never comes, nothing for what has";
    // The limit is measured in game time, so the test ticks through 600 s of frames without
    // waiting that long on the clock.
    EXPECT_FALSE(run("wait-until Never == 1\n"));
    EXPECT_EQ(error, "line 1: waited 600 s of game time, and it still does not hold");
}

TEST_F(HeadlessRun, AWalkLastsUntilThePlayerArrives)
{
    EXPECT_FALSE(run("walk-to Station\n"));
    EXPECT_EQ(error, "line 1: this run has no player to walk");

    std::vector<std::string> walks;
    int steps_left = 0;
    // Starts a walk and returns at once; the runner then lets frames pass until "walking" answers
    // false. A refusal returns false and leaves its reason in "problem", which is reported with
    // the line number.
    runner.on_walk = [&](const HeadlessCommand& command, std::string& problem) {
        if (command.text == "Nowhere") {
            problem = "no object named Nowhere is shown";
            return false;
        }
        walks.push_back(command.text);
        steps_left = 4;
        return true;
    };
    runner.walking = [&] { return steps_left > 0; };
    canvas->add_component<Counted>().on_update = [&] { --steps_left; };
    ASSERT_TRUE(run("walk-to Station\nwalk-along docs/walk.gpx\n")) << error;
    EXPECT_EQ(walks, (std::vector<std::string>{"Station", "docs/walk.gpx"}));
    // Each walk is given four steps and each frame uses up one, so two walks take eight frames.
    // Fewer would mean that the second began before the first had ended.
    EXPECT_EQ(frames_passed, 8);
    EXPECT_FALSE(run("walk-to Nowhere\n"));
    EXPECT_EQ(error, "line 1: no object named Nowhere is shown");
}

TEST_F(HeadlessRun, NoFramePassesWhileATableRequestIsOut)
{
    int frames_while_out = 0;
    // A runner of its own, because the fixture's frame function does not look at the tables. It
    // counts the frames that begin while a request is still out.
    HeadlessRunner watched(h.world(), renderer, [&](float dt) {
        frames_while_out += h.tables().busy() ? 1 : 0;
        h.world().tick(dt);
        return true;
    });
    h.tables().request_out = true;
    // The request has to be answered from another thread, since the runner holds this one until
    // the tables are no longer busy.
    std::thread answer([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        h.tables().request_out = false;
    });
    const auto commands = HeadlessScript::parse("frames 2\n", error);
    ASSERT_TRUE(commands && watched.run(*commands, error)) << error;
    answer.join();
    EXPECT_EQ(frames_while_out, 0);
}

TEST_F(HeadlessRun, ARunItsFramesEndStopsThereWithoutFailing)
{
    std::vector<std::string> marks;
    runner.on_mark = [&](const std::string& mark) { marks.push_back(mark); };
    end_after_frames = 3;
    // An end of the game counts as success. The third frame returns false, so the other seven
    // frames and the mark are dropped.
    EXPECT_TRUE(run("frames 10\nmark never\n")) << error;
    EXPECT_EQ(frames_passed, 3);
    EXPECT_TRUE(marks.empty());
}

// What the kill hook does instead of killing the test: it does not return.
struct Killed {
    // The line and the frame at which the kill arrived. Thrown as an exception, it leaves the
    // runner at that very point, as a real kill would.
    int line, frame;
};

TEST_F(HeadlessRun, AKillLandsAtItsPlannedMoment)
{
    // Lines 1 and 4 take 3 and 8 frames; line 2 does not run; line 3 takes none.
    const char* script = "frames 3\nwhen Never == 1: frames 5\nmark here\nwait 0.25\nframes 2\n";
    struct Case {
        HeadlessRunner::KillMoment planned;
        int line, frame, frames_before; // line 0: no kill, the run ends
    };
    const Case cases[] = {
        {{1, 0}, 1, 0, 0},
        {{1, 2}, 1, 2, 2},
        {{4, 7}, 4, 7, 10},
        // A command over sooner, or one that takes no frames, passes the kill on to the next command's start.
        {{1, 5}, 3, 0, 3},
        {{3, 1}, 4, 0, 3},
        // A line that does not run passes it on to the next that does.
        {{2, 0}, 3, 0, 3},
        {{9, 0}, 0, 0, 13},
    };
    // Each case gets a new runner and a count from 0. The world is shared and its time runs on,
    // which does no harm because only frames are compared.
    for (const Case& c : cases) {
        HeadlessRunner fresh(h.world(), renderer, [this](float dt) {
            h.world().tick(dt);
            ++frames_passed;
            return true;
        });
        fresh.kill_at = c.planned;
        fresh.on_kill = [](int line, int frame) { throw Killed{line, frame}; };
        frames_passed = 0;
        const auto commands = HeadlessScript::parse(script, error);
        ASSERT_TRUE(commands) << error;
        try {
            EXPECT_TRUE(fresh.run(*commands, error)) << error;
            EXPECT_EQ(c.line, 0) << "planned at line " << c.planned.line << " frame " << c.planned.frame << ", no kill came";
        } catch (const Killed& killed) {
            EXPECT_EQ(killed.line, c.line) << "planned at line " << c.planned.line << " frame " << c.planned.frame;
            EXPECT_EQ(killed.frame, c.frame) << "planned at line " << c.planned.line << " frame " << c.planned.frame;
        }
        EXPECT_EQ(frames_passed, c.frames_before) << "planned at line " << c.planned.line << " frame " << c.planned.frame;
    }
}

TEST_F(HeadlessRun, ADragWaitsForItsObjectToComeByAgain)
{
    // A lantern that has drifted away when the drag begins rises again a second later.
    widget("Slot 1", {200, 300}, {100, 100});
    SceneObject* lantern = nullptr;
    // Runs after the updates of each frame. The check for null makes it create one lantern,
    // although it stays registered for the rest of the test.
    h.world().add_after_updates([&](float) {
        if (!lantern && h.world().time() >= 1.0)
            lantern = &widget("Lantern 木", {-200, 0}, {100, 100});
    });
    ASSERT_TRUE(run("drag-object Lantern 木 to Slot 1\n")) << error;
    ASSERT_NE(lantern, nullptr);
    EXPECT_EQ(h.world().input().pointer_position(), *runner.screen_point_of("Slot 1"));

    // One that never comes is given up after a while, with the line that waited;
    // unless the step is guarded by its being shown: then the step was for it,
    // and one that cannot be taken (gone, or behind others all that while) is let go.
    struct Case {
        const char* script;
        const char* lantern; // shown under a cover when the drag begins, or none
        bool drifts_away;
        bool done;
    };
    // The second case is guarded too, but by the slot and not by the lantern it drags, so giving
    // up is still a failure. In the last two the guard names the dragged lantern, and giving up
    // counts as done.
    const Case cases[] = {
        {"drag-object Lantern 火 to Slot 1\n", nullptr, false, false},
        {"when shown Slot 1: drag-object Lantern 火 to Slot 1\n", nullptr, false, false},
        {"when shown Lantern 水: drag-object Lantern 水 to Slot 1\n", "Lantern 水", true, true},
        {"when shown Lantern 土: drag-object Lantern 土 to Slot 1\n", "Lantern 土", false, true},
    };
    SceneObject* drifting = nullptr;
    h.world().add_after_updates([&drifting, this](float) {
        // The pointer is cleared as it is handed over, so the lantern is destroyed on one frame
        // and not again on the next.
        if (drifting)
            h.world().destroy(*std::exchange(drifting, nullptr));
    });
    for (const Case& c : cases) {
        SceneObject* lantern = c.lantern ? &widget(c.lantern, {-200, 0}, {100, 100}) : nullptr;
        // Never answers with the lantern, so the one that stays on the screen cannot be taken
        // during the whole wait.
        runner.widget_at = [](Vec2) -> SceneObject* { return nullptr; };
        if (c.drifts_away)
            drifting = lantern;
        const double before = h.world().time();
        EXPECT_EQ(run(c.script), c.done) << c.script;
        if (!c.done)
            EXPECT_EQ(error, "line 1: no object named Lantern 火 is shown") << c.script;
        // Success or failure, the full wait is spent before the runner gives up.
        EXPECT_NEAR(h.world().time() - before, HeadlessRunner::longest_wait_for_object, 2 * HeadlessRunner::frame_time) << c.script;
        runner.widget_at = nullptr;
        // The lantern that drifted away has already been destroyed by the hook, so only the one
        // that stayed is removed here.
        if (lantern && !c.drifts_away)
            h.world().destroy(*lantern);
    }
}

TEST_F(HeadlessRun, AScreenshotIsAPngOfTheScreen)
{
    testing::TempDir dir;
    const auto file = dir.path() / "shot.png";
    h.world().set_screen_size({120.0f, 200.0f});
    ASSERT_TRUE(run(("screenshot " + file.string() + "\n").c_str())) << error;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // A PNG file starts with 8 signature bytes, then the length and the type of the header chunk,
    // 4 bytes each. The width follows at byte 16 and the height at byte 20, so the reads below
    // need 24 bytes.
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    auto big_endian = [&](std::size_t at) {
        // Plain char may be signed. Without the casts a byte of 128 or more would become negative
        // and spoil the bits above it.
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16)
            | (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    EXPECT_EQ(big_endian(16), 120u); // the header's width and height
    EXPECT_EQ(big_endian(20), 200u);

    EXPECT_FALSE(run(("frames 1\nscreenshot " + (dir.path() / "no/such/folder/shot.png").string() + "\n").c_str()));
    // Only the start is compared, because the rest of the message depends on the temporary folder.
    EXPECT_EQ(error.rfind("line 2: cannot write ", 0), 0u) << error;
}

} // namespace
} // namespace pingxi
