/*
 * Checks how scenes are registered, replaced at once by name, or built in the background and held
 * until activation is allowed. The fixture installs a SceneLoader in the harness world and
 * registers three scenes whose probes write their life events to a shared journal. Tests compare
 * that journal and the world's roots before and after frames, because part of each change waits
 * for the next frame.
 */
#include "platform/scene_loader.h"

#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pingxi {
namespace {

using testing::SceneHarness;

// Notes its life in a journal shared by the test.
class Probe : public Component {
public:
    // Keeps a reference to the journal, so events from different scenes line up in one list.
    Probe(std::vector<std::string>& journal, std::string label) : journal_(journal), label_(std::move(label)) {}

protected:
    void on_enable() override { journal_.push_back(label_ + ":enable"); }
    void start() override { journal_.push_back(label_ + ":start"); }
    void on_disable() override { journal_.push_back(label_ + ":disable"); }
    void on_destroy() override { journal_.push_back(label_ + ":destroy"); }

private:
    std::vector<std::string>& journal_;
    std::string label_;
};

struct SceneLoaderTest : ::testing::Test {
    SceneHarness h;
    // Needs the harness's world, so h has to be declared above it.
    SceneLoader& loader = SceneLoader::install(h.world());
    std::vector<std::string> journal;

    // Each scene has a shown root with a probe and a root its builder hides.
    void add_scene(int number, const std::string& name)
    {
        // The builder runs when the scene is loaded, not here, so it keeps its own copy of the
        // name.
        loader.add(number, name, [this, name](World& world) {
            world.create(name).add_component<Probe>(journal, name);
            world.create(name + " hidden").set_active(false);
        });
    }

    void SetUp() override
    {
        add_scene(0, "Title");
        add_scene(1, "Map");
        add_scene(2, "Loading");
        // Puts Title on stage and lets a frame run its start. The journal is then cleared so that
        // tests see just the events they cause.
        ASSERT_TRUE(loader.load("Title"));
        h.frame();
        journal.clear();
    }
};

TEST_F(SceneLoaderTest, LoadByNameReplacesTheSceneAtOnce)
{
    ASSERT_TRUE(loader.load("Loading"));
    // Disabling the old scene and enabling the new one happen inside the call. The new scene's
    // start and the old one's destroy follow in the next frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"Title:disable", "Loading:enable"}));
    EXPECT_EQ(h.world().find("Title"), nullptr);
    EXPECT_NE(h.world().find("Loading"), nullptr);
    h.frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"Title:disable", "Loading:enable", "Loading:start", "Title:destroy"}));
    ASSERT_EQ(h.world().root_count(), 2u);
    // Root 1 is the one the builder hid, and loading must not show it.
    EXPECT_FALSE(h.world().root(1).active_self());
}

TEST_F(SceneLoaderTest, BackgroundLoadIsBuiltHiddenUntilActivationIsAllowed)
{
    auto load = loader.load_in_background(1);
    ASSERT_NE(load, nullptr);
    // Nothing is built until a frame runs; a built scene that is being held then reports 0.9.
    EXPECT_EQ(load->progress(), 0.0f);
    h.frame();
    EXPECT_EQ(load->progress(), 0.9f);
    // Two roots belong to Title and two to the held Map, which find does not return yet.
    EXPECT_EQ(h.world().root_count(), 4u);
    EXPECT_EQ(h.world().find("Map"), nullptr);
    h.frames(10);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(load->is_done());

    load->allow_activation();
    // Permission alone swaps nothing; the change takes place in the next frame.
    EXPECT_FALSE(load->is_done());
    h.frame();
    EXPECT_TRUE(load->is_done());
    EXPECT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"Title:disable", "Map:enable", "Map:start", "Title:destroy"}));
    ASSERT_EQ(h.world().root_count(), 2u);
    EXPECT_EQ(h.world().root(0).name(), "Map");
    // The builder's own shown flags come back with the scene.
    EXPECT_FALSE(h.world().root(1).active_self());
}

TEST_F(SceneLoaderTest, AHeldSceneOutlivesALoadByName)
{
    auto load = loader.load_in_background(1);
    h.frame();
    // Replaces Title but leaves the held Map roots alone. When Map is activated later, it replaces
    // Loading.
    loader.load("Loading");
    h.frame();
    load->allow_activation();
    h.frame();
    EXPECT_NE(h.world().find("Map"), nullptr);
    EXPECT_EQ(h.world().find("Loading"), nullptr);
    EXPECT_EQ(h.world().root_count(), 2u);
}

TEST_F(SceneLoaderTest, UnknownScenesAndTakenNamesAreRefusedWithALogLine)
{
    EXPECT_FALSE(loader.load("Shop"));
    EXPECT_TRUE(h.log().contains("no scene named \"Shop\""));
    EXPECT_EQ(loader.load_in_background(7), nullptr);
    EXPECT_TRUE(h.log().contains("no scene number 7"));

    // Number 1 already belongs to Map, so the whole entry is refused and the name Album cannot be
    // loaded either.
    loader.add(1, "Album", [](World& world) { world.create("Album"); });
    EXPECT_TRUE(h.log().contains("scene \"Album\" (1) not added"));
    EXPECT_FALSE(loader.load("Album"));

    // A frame would carry out anything the refused calls had left waiting, and Title must still be
    // there afterwards.
    h.frame();
    EXPECT_TRUE(journal.empty());
    EXPECT_NE(h.world().find("Title"), nullptr);
}

} // namespace
} // namespace pingxi
