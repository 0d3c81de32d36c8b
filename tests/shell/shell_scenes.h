#pragma once

#include "platform/scene_loader.h"
#include "platform/ui/text.h"
#include "shell/Loading.h"
#include "support/scene_harness.h"

#include <string>

namespace pingxi::testing {

// A loader with the game's three scenes: "Title" (0) and "Map" (1) hold an
// object of their name, "Loading" (2) the loading screen with its progress
// text and scrolling block.
struct ShellScenes {
    explicit ShellScenes(SceneHarness& harness) : h(harness)
    {
        Loading::loadscene = 0;
        loader.add(0, "Title", [](World& world) { world.create("Title"); });
        loader.add(1, "Map", [](World& world) { world.create("Map"); });
        loader.add(2, "Loading", [this](World& world) {
            SceneObject& screen = world.create("Loading");
            auto& loading = screen.add_component<Loading>();
            loading.DesplayLoading = &world.create("DesplayLoading", &screen).add_component<Text>();
            loading.DebugText = &world.create("DebugText", &screen).transform();
            loading.scenes = &loader;
        });
    }
    ~ShellScenes() { Loading::loadscene = 0; }

    Loading* loading() const
    {
        SceneObject* screen = h.world().find("Loading");
        return screen ? screen->get_component<Loading>() : nullptr;
    }
    std::string progress_text() const { return loading()->DesplayLoading->shown(); }

    SceneHarness& h;
    SceneLoader& loader = SceneLoader::install(h.world());
};

} // namespace pingxi::testing
