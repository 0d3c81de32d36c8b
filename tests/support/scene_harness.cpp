#include "support/scene_harness.h"

#include "platform/ui/ui_pointer.h"

namespace pingxi::testing {

namespace {
Log& quiet(Log& log)
{
    log.set_stderr(false);
    log.set_capture(true);
    return log;
}
} // namespace

// The pointer reaches the user interface as in the game: taps on widgets go to
// them, not to the map.
SceneHarness::SceneHarness() : SceneHarness(nullptr) {}

SceneHarness::SceneHarness(std::unique_ptr<PrefStorage> storage)
    : prefs_(std::move(storage)), tables_(quiet(log_)), world_(World::Services{log_, prefs_, tables_}), ui_(UiPointer::install(world_))
{
}

void SceneHarness::frames(int count, float dt)
{
    for (int i = 0; i < count; ++i)
        frame(dt);
}

void SceneHarness::run_for(float seconds, float dt)
{
    double until = world_.time() + seconds;
    while (world_.time() + dt <= until + 1e-9)
        frame(dt);
}

void SceneHarness::tap(Vec2 pixel)
{
    press(pixel);
    release(pixel);
}

void SceneHarness::press(Vec2 pixel)
{
    world_.input().pointer_pressed(pixel);
    frame();
}

void SceneHarness::drag_to(Vec2 pixel)
{
    world_.input().pointer_moved(pixel);
    frame();
}

void SceneHarness::release(Vec2 pixel)
{
    world_.input().pointer_released(pixel);
    frame();
}

} // namespace pingxi::testing
