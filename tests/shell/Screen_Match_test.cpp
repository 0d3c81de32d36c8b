/*
 * Runs a Screen_Match component beside a CanvasScaler in a scene harness and checks the match
 * weight it writes and the shape line it logs. The parameterised test fits one screen size in one
 * frame. The plain tests cover repeated size changes on one canvas, and a canvas that has no
 * scaler. The harness log is compared as a whole, so an extra fit fails a test as surely as a
 * wrong one.
 */
#include "shell/Screen_Match.h"

#include "platform/ui/canvas_scaler.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace pingxi {
namespace {

using testing::SceneHarness;

struct Fit {
    const char* screen;
    Vec2 size;
    float match;
    const char* line;
};
void PrintTo(const Fit& fit, std::ostream* out) { *out << fit.screen; }

struct Screen_MatchTest : ::testing::TestWithParam<Fit> {};

TEST_P(Screen_MatchTest, PicksTheMatchWeightByTheAspectAndLogsTheShape)
{
    SceneHarness h;
    h.world().set_screen_size(GetParam().size);
    SceneObject& canvas = h.world().create("Canvas");
    auto& scaler = canvas.add_component<CanvasScaler>();
    // Neither expected weight is 0.5, so a component that leaves the scaler alone fails each case.
    scaler.match_width_or_height = 0.5f;
    canvas.add_component<Screen_Match>();
    h.frame();
    EXPECT_EQ(scaler.match_width_or_height, GetParam().match);
    EXPECT_EQ(h.log().lines(), std::vector<std::string>{GetParam().line});
}

// The cases sit on both sides of the two limits: 750 / 1000 is exactly 0.75 and logs "3:4", while
// 749 / 1000 logs "9:16"; 900 / 1950 is about 0.46 and is the one case with weight 0.
INSTANTIATE_TEST_SUITE_P(Aspects, Screen_MatchTest,
                         ::testing::Values(Fit{"Exactly3by4", {750.0f, 1000.0f}, 1.0f, "3:4"},
                                           Fit{"Landscape", {1920.0f, 1080.0f}, 1.0f, "3:4"},
                                           Fit{"JustBelow3by4", {749.0f, 1000.0f}, 1.0f, "9:16"},
                                           Fit{"Portrait9by16", {540.0f, 960.0f}, 1.0f, "9:16"},
                                           // 0.56f widened is a little above 0.56.
                                           Fit{"SinglePrecision056", {56.0f, 100.0f}, 1.0f, "9:16"},
                                           Fit{"Tall9by19_5", {900.0f, 1950.0f}, 0.0f, "< 9:16"}),
                         [](const auto& info) { return std::string(info.param.screen); });

TEST(Screen_Match, FitsAgainEachTimeTheScreenChangesSize)
{
    SceneHarness h;
    SceneObject& canvas = h.world().create("Canvas");
    auto& scaler = canvas.add_component<CanvasScaler>();
    h.world().set_screen_size({1170.0f, 2532.0f});
    canvas.add_component<Screen_Match>();
    struct Step {
        Vec2 screen;
        float match;
        std::vector<std::string> log;
    };
    // A phone at 390 x 844 turned to landscape and back; a frame at an
    // unchanged size fits nothing anew.
    const Step steps[] = {
        {{1170.0f, 2532.0f}, 0.0f, {"< 9:16"}},
        {{2532.0f, 1170.0f}, 1.0f, {"< 9:16", "3:4"}},
        {{2532.0f, 1170.0f}, 1.0f, {"< 9:16", "3:4"}},
        {{1170.0f, 2532.0f}, 0.0f, {"< 9:16", "3:4", "< 9:16"}},
        {{1080.0f, 1920.0f}, 1.0f, {"< 9:16", "3:4", "< 9:16", "9:16"}},
    };
    // The log grows over the steps, so each expected list repeats the earlier lines; the third
    // step keeps the second one's list because the size did not change.
    for (const Step& step : steps) {
        h.world().set_screen_size(step.screen);
        h.frame();
        EXPECT_EQ(scaler.match_width_or_height, step.match) << step.screen.x << " x " << step.screen.y;
        EXPECT_EQ(h.log().lines(), step.log) << step.screen.x << " x " << step.screen.y;
    }
}

TEST(Screen_Match, WithoutACanvasScalerItSaysSoInTheLog)
{
    SceneHarness h;
    h.world().create("Canvas").add_component<Screen_Match>();
    h.frame();
    EXPECT_TRUE(h.log().contains("Screen_Match: no canvas scaler on Canvas"));
}

} // namespace
} // namespace pingxi
