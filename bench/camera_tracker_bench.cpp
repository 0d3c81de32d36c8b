// One camera picture of 640 x 480 through the image-target matcher with all
// printed targets loaded, on one core: the tracker's share of a frame.
#include "opencv/synthetic_frames.h"
#include "platform/opencv/target_matcher.h"

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>

namespace {

using namespace pingxi;
using namespace pingxi::testing;

void look(benchmark::State& state, bool target_in_view)
{
    cv::setNumThreads(1);
    const TargetMatcher matcher(printed_targets());
    cv::Mat picture = scene_picture(0, cv::Size(640, 480));
    if (target_in_view)
        picture = camera_picture(picture, target_sprites()[2], View{"tilted", 0.45f, 15.0f, 0.25f, 0.8});
    const Sprite frame = sprite_of(picture);
    std::size_t found = 0;
    for (auto _ : state) {
        found = matcher.look(frame).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}

void BM_LookWithATargetInView(benchmark::State& state) { look(state, true); }
void BM_LookWithNoTargetInView(benchmark::State& state) { look(state, false); }

} // namespace

BENCHMARK(BM_LookWithATargetInView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookWithNoTargetInView)->Unit(benchmark::kMillisecond);
