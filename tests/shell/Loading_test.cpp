#include "shell/Loading.h"

#include "shell_scenes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace pingxi {
namespace {

using testing::SceneHarness;
using testing::ShellScenes;

struct Wanted {
    int loadscene;
    const char* scene;
};
void PrintTo(const Wanted& wanted, std::ostream* out) { *out << wanted.scene; }

struct LoadingTest : ::testing::TestWithParam<Wanted> {
    SceneHarness h;
    ShellScenes scenes{h};
};

// The scenes load within a frame, so the count runs 1 to 100 a step a frame,
// then the screen waits a second before the scene takes over.
TEST_P(LoadingTest, CountsToOneHundredWaitsASecondThenTheWantedSceneTakesOver)
{
    Loading::loadscene = GetParam().loadscene;
    ASSERT_TRUE(scenes.loader.load("Loading"));
    const std::string before = scenes.progress_text();
    h.frame();
    // The load is built between frames: nothing to count yet.
    EXPECT_EQ(scenes.progress_text(), before);
    for (int percent = 1; percent <= 100; ++percent) {
        h.frame();
        ASSERT_EQ(scenes.progress_text(), "載入中…" + std::to_string(percent) + "%");
    }
    // The frame that ends the last count step starts the second's wait.
    h.frame();
    h.run_for(1.0f);
    EXPECT_EQ(scenes.progress_text(), "載入中…100%");
    EXPECT_EQ(h.world().find(GetParam().scene), nullptr);
    h.frame();
    EXPECT_NE(h.world().find(GetParam().scene), nullptr);
    EXPECT_EQ(h.world().find("Loading"), nullptr);
    EXPECT_EQ(h.world().root_count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Scenes, LoadingTest,
                         ::testing::Values(Wanted{0, "Title"}, Wanted{1, "Map"}),
                         [](const auto& info) { return std::string(info.param.scene); });

struct LoadingScreenTest : ::testing::Test {
    SceneHarness h;
    ShellScenes scenes{h};
};

TEST_F(LoadingScreenTest, TheTextBlockRisesFifteenUnitsEachFixedStep)
{
    scenes.loader.load("Loading");
    Transform& block = *scenes.loading()->DebugText;
    h.frame(0.25f); // twelve fixed steps of 0.02 s
    EXPECT_EQ(scenes.loading()->a, -2000.0f + 12 * 15.0f);
    EXPECT_EQ(block.local_position, Vec3(0.0f, -2000.0f + 12 * 15.0f, 0.0f));
}

// Given where, the block comes round: past a_to it starts again at a_from.
TEST_F(LoadingScreenTest, TheTextBlockComesRoundOncePastItsEnd)
{
    scenes.loader.load("Loading");
    Loading& loading = *scenes.loading();
    loading.a_from = -100.0f;
    loading.a_to = 100.0f;
    loading.a = 90.0f;
    h.frame(0.05f); // two fixed steps: past the end to -100, then up to -85
    EXPECT_EQ(loading.a, -85.0f);
    EXPECT_EQ(loading.DebugText->local_position, Vec3(0.0f, -85.0f, 0.0f));
}

TEST_F(LoadingScreenTest, AnUnknownSceneNumberStaysOnTheScreenAndSaysSoInTheLog)
{
    Loading::loadscene = 9;
    scenes.loader.load("Loading");
    h.frames(200);
    EXPECT_TRUE(h.log().contains("no scene number 9"));
    EXPECT_NE(h.world().find("Loading"), nullptr);
    EXPECT_EQ(h.world().root_count(), 1u);
}

} // namespace
} // namespace pingxi
