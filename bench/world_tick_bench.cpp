// One frame of the loop with a scene of idle components and waiting sequences.
#include "alloc_counter.h"
#include "no_tables.h"

#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/world.h"

#include <benchmark/benchmark.h>

namespace {

using namespace pingxi;
using bench::NoTables;

// Reads a key every frame, as most of the game's components do.
class Idle : public Component {
public:
    int seen = 0;
    // Nothing sets this key here, so the read falls back to its default and adds 0.
    void update() override { seen += world().prefs().get_int("MissionTutorial1", 0); }
};

class Waiter : public Component {
public:
    ScriptedSequence WaitLong()
    {
        // Nothing in this benchmark sets the key to 5, so the sequence is still waiting when the
        // run ends and its condition stays part of the load.
        auto never = [this] { return world().prefs().get_int("NorTalking", 0) == 5; };
        co_await until(never);
    }
    // At a sixtieth of a second a tick, this wait would take about 60 billion ticks.
    ScriptedSequence WaitSeconds() { co_await seconds(1e9f); }
};

void WorldTick(benchmark::State& state)
{
    Log log;
    log.set_stderr(false);
    PrefStore prefs;
    NoTables tables(log);
    World world(World::Services{log, prefs, tables});
    for (int i = 0; i < 20; ++i) {
        auto& group = world.create("group");
        for (int j = 0; j < 10; ++j)
            world.create("idle", &group).add_component<Idle>();
    }
    auto& waiting = world.create("waiting");
    for (int i = 0; i < 20; ++i) {
        auto& waiter = waiting.add_component<Waiter>();
        if (i % 2)
            waiter.start_sequence("wait", waiter.WaitLong());
        else
            waiter.start_sequence("wait", waiter.WaitSeconds());
    }
    // These ticks come before the count is read, so that allocations made as components and
    // sequences start are not charged to the steady frames.
    for (int i = 0; i < 10; ++i)
        world.tick(1.0f / 60.0f);

    long before = heap_allocations.load();
    long frames = 0;
    // Frames are counted by hand to give the allocation total its divisor.
    for (auto _ : state) {
        world.tick(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(heap_allocations.load() - before) / double(frames);
}
BENCHMARK(WorldTick)->Unit(benchmark::kMicrosecond);

} // namespace
