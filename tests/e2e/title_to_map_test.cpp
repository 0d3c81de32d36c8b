// From the title to the map as a player goes: the start button goes through
// the loading screen, which counts up and hands over to the map.
#include "app/scene_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "shell/Loading.h"

namespace pingxi {
namespace {

using testing::SceneFixture;

struct TitleToMap : SceneFixture {
    ~TitleToMap() override { Loading::loadscene = 0; }
};

TEST_F(TitleToMap, TheStartButtonGoesThroughTheLoadingScreenToTheMap)
{
    scenes.load("Title");
    h.frame();
    find("StartButton")->get_component<Button>()->click();
    h.frames(10);
    EXPECT_FALSE(find("Title"));
    ASSERT_TRUE(find("DesplayLoading"));
    EXPECT_EQ(find("DesplayLoading")->get_component<Text>()->shown().rfind("載入中…", 0), 0u);

    h.run_for(6.0f);
    EXPECT_FALSE(find("Loading"));
    EXPECT_TRUE(find("Story") && find("MainUI") && find("_Home")) << "the map scene is live";
}

} // namespace
} // namespace pingxi
