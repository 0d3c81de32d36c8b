// One frame of the main area at the size of a late game: 40 landmarks with
// billboards and glows, a bag of 11 items, an album of 10 slots and a chat of
// 300 rows, every component updating as in play. The chat's length and the
// landmarks' count are the benchmark's arguments, so that 0 and 600 rows show
// whether the chat costs a frame, and 10 to 200 landmarks what each costs.
#include "alloc_counter.h"

#include "collection/BagInventory.h"
#include "collection/Item.h"
#include "collection/ItemUI.h"
#include "collection/Polaroid.h"
#include "collection/PolaroidState.h"
#include "map/BlinkLight.h"
#include "map/CameraHandle.h"
#include "map/CameraRepos.h"
#include "map/MarkerBillboard.h"
#include "platform/halo.h"
#include "platform/pref_store.h"
#include "support/main_area.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <string>

namespace {

using namespace pingxi;
using testing::MainArea;
using testing::SceneHarness;

struct LateGame {
    LateGame(int chat_rows, int landmarks)
    {
        build(landmarks);
        area.begin();
        area.chat_window.set_active(true);
        for (int i = 0; i < chat_rows; ++i)
            area.chat.NewMessenger("第 " + std::to_string(i) + " 行：天燈一盞接一盞飛過平溪的鐵道。", i % 2);
        // Let the rows start and their reveals finish.
        h.run_for(10.0f);
    }

    void build(int landmarks)
    {
        // Fields first, then the components go live, as at a scene's load.
        World::Building building(h.world());
        h.prefs().set_int("MissionTutorial1", 2);
        h.prefs().set_int("MissionTutorial2", 2);
        auto& repos = area.camera_object.add_component<CameraRepos>();
        repos.cam = &area.camera;
        repos.PlayerTarget = &area.player.transform();
        auto& handle = area.camera_object.add_component<CameraHandle>();
        handle.ChatWindow = &area.chat_window;
        repos.CameraHandle = &handle;

        for (int i = 0; i < landmarks; ++i) {
            const std::string mission = "MissionPingXi" + std::to_string(i % 8 + 1);
            SceneObject& marker = area.add_landmark(mission, "2", {10.0f * float(i % 8), 0.0f, 10.0f * float(i / 8)});
            marker.add_component<Halo>();
            marker.add_component<BlinkLight>();
            SceneObject& sign = h.world().create("Billboard", &marker);
            auto& billboard = sign.add_component<MarkerBillboard>();
            billboard.MapCam = &area.camera;
            billboard.CameraRepos = &repos;
        }

        SceneObject& bag = h.world().create("Folder");
        auto& inventory = bag.add_component<BagInventory>();
        inventory.None = &h.world().create("None", &bag);
        inventory.Path = &bag.add_component<Text>();
        for (int i = 0; i <= 11; ++i) {
            Item& item = items.emplace_back(Item{"Item" + std::to_string(i), "物品" + std::to_string(i), "2026/12/23", "folder", i > 0});
            inventory.Item.push_back(&item);
            SceneObject& entry = h.world().create("Entry", &bag);
            auto& ui = entry.add_component<ItemUI>();
            ui.item = &item;
            ui.Name = &entry.add_component<Text>();
            ui.Date = &h.world().create("Date", &entry).add_component<Text>();
            inventory.Item_Obj.push_back(&entry);
            inventory.File_Obj.push_back(&h.world().create("File", &bag));
        }

        SceneObject& album = h.world().create("Album");
        SceneObject& preview = h.world().create("Preview", &album);
        preview.set_active(false);
        for (int i = 0; i < 10; ++i) {
            Polaroid& photo = polaroids.emplace_back();
            photo.ID = "Polaroid_" + std::to_string(i);
            photo.Photo = &area.clue0;
            photo.LockPhoto = &area.clue1;
            photo.Get = i % 2 == 0;
            SceneObject& slot = h.world().create("Slot", &album);
            auto& state = slot.add_component<PolaroidState>();
            state.Polaroid = &photo;
            state.Photo = &slot.add_component<Image>();
            state.PolaroidPreview = &preview;
        }
    }

    // The area is constructed from the harness, and members are built in the order they are
    // declared, so h must stay above area.
    SceneHarness h;
    MainArea area{h};
    std::deque<Item> items;
    std::deque<Polaroid> polaroids;
};

void MainAreaFrame(benchmark::State& state)
{
    LateGame game(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const long before = heap_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        game.h.frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(heap_allocations.load() - before) / double(frames);
}
BENCHMARK(MainAreaFrame)
    ->ArgNames({"chat_rows", "landmarks"})
    ->Args({300, 40})
    ->Args({0, 40})
    ->Args({600, 40})
    ->Args({300, 10})
    ->Args({300, 200})
    ->Unit(benchmark::kMicrosecond);

} // namespace
