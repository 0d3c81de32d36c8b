/*
 * Follows a button press from a start scene through the loading screen to the map, and checks the
 * refusal when no loader is set. The target number travels in the static Loading::loadscene, which
 * the scene fixture resets to 0 before and after each test.
 */
#include "shell/SceneChange.h"

#include "platform/ui/button.h"
#include "shell_scenes.h"

#include <gtest/gtest.h>

namespace pingxi {
namespace {

using testing::SceneHarness;
using testing::ShellScenes;

struct SceneChangeTest : ::testing::Test {
    SceneHarness h;
    ShellScenes scenes{h};
    SceneChange* change = nullptr;

    void SetUp() override
    {
        // Number 3 is free, since the shared fixture registers 0 to 2. The builder runs during
        // load, so `change` is null before it and must not be used once the scene is replaced.
        scenes.loader.add(3, "Start", [this](World& world) {
            SceneObject& button = world.create("StartBtn");
            change = &button.add_component<SceneChange>();
            change->SceneCount = 1;
            change->scenes = &scenes.loader;
            button.add_component<Button>().on_click([this] { change->SceneEnter(); });
        });
        ASSERT_TRUE(scenes.loader.load("Start"));
        h.frame();
    }
};

TEST_F(SceneChangeTest, TheButtonGoesThroughTheLoadingScreenToItsScene)
{
    h.world().find("StartBtn")->get_component<Button>()->click();
    EXPECT_EQ(Loading::loadscene, 1);
    EXPECT_EQ(h.world().find("StartBtn"), nullptr);
    ASSERT_NE(scenes.loading(), nullptr);
    // Long enough for a hundred counting frames plus the one-second wait.
    h.run_for(5.0f);
    EXPECT_NE(h.world().find("Map"), nullptr);
    EXPECT_EQ(h.world().root_count(), 1u);
    // The number outlives the scenes.
    EXPECT_EQ(Loading::loadscene, 1);
}

TEST_F(SceneChangeTest, WithoutALoaderNothingChangesAndTheLogSaysWhy)
{
    change->scenes = nullptr;
    change->SceneEnter();
    h.frame();
    EXPECT_EQ(Loading::loadscene, 0);
    EXPECT_NE(h.world().find("StartBtn"), nullptr);
    EXPECT_TRUE(h.log().contains("SceneChange: no scene loader set on StartBtn"));
}

} // namespace
} // namespace pingxi
