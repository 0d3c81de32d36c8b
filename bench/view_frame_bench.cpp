// One frame of each full-screen view of the map scene, drawn at 540 x 960 as
// the program draws it: the world's tick, then the software renderer. The
// scenes are the game's own, built from the shipped content.
#include "app/scene_fixture.h"
#include "platform/world.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using namespace pingxi;

// The map scene after a login, with the content tables in; `open` then
// brings up the view to time.
class MapView : public pingxi::testing::SceneFixture {
public:
    explicit MapView(const std::function<void(MapView&)>& open)
    {
        scenes.load("Map");
        answer_tables();
        h.frames(4);
        open(*this);
        // Let the view's tweens and reveals settle.
        h.run_for(3.0f);
    }

    void frame()
    {
        h.frame();
        renderer.render(h.world(), image);
    }

    void show_only(const char* view)
    {
        find("MainUI")->set_active(false);
        find("_Home")->set_active(false);
        find_anywhere(view)->set_active(true);
    }

    using SceneFixture::open_bag_file;
    RgbaImage image;

private:
    void TestBody() override {}
};

void time_frames(benchmark::State& state, const std::function<void(MapView&)>& open)
{
    MapView view(open);
    for (auto _ : state) {
        view.frame();
        benchmark::DoNotOptimize(view.image.pixels.data());
    }
}

void MapFrame(benchmark::State& state)
{
    time_frames(state, [](MapView&) {});
}
BENCHMARK(MapFrame)->Unit(benchmark::kMillisecond);

// The camera's stand-in photograph fills the screen behind the AR content.
void InvestigationFrame(benchmark::State& state)
{
    time_frames(state, [](MapView& view) { view.show_only("_AR"); });
}
BENCHMARK(InvestigationFrame)->Unit(benchmark::kMillisecond);

// The find-the-difference letter open in the bag: a full-screen file.
void BagPuzzleFrame(benchmark::State& state)
{
    time_frames(state, [](MapView& view) { view.open_bag_file("Item01_FindDifferent"); });
}
BENCHMARK(BagPuzzleFrame)->Unit(benchmark::kMillisecond);

void AlbumFrame(benchmark::State& state)
{
    time_frames(state, [](MapView& view) { view.show_only("Album"); });
}
BENCHMARK(AlbumFrame)->Unit(benchmark::kMillisecond);

} // namespace
