#pragma once

#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/world.h"
#include "state/ContentCache.h"
#include "support/fake_tables.h"

#include <memory>
#include <string>
#include <string_view>

namespace pingxi {
class UiPointer;
}

namespace pingxi::testing {

// A world with in-memory keys, a recording table store, a captured log and
// content tables of its own, and the moves a player makes: frames, taps,
// drags and typing. A harness is a run of the game: a new one starts with no
// content tables.
class SceneHarness {
public:
    SceneHarness();
    // Keys kept in `storage`, which a later harness can open again: a new run
    // on the same progress store.
    explicit SceneHarness(std::unique_ptr<PrefStorage> storage);

    World& world() { return world_; }
    Log& log() { return log_; }
    PrefStore& prefs() { return prefs_; }
    FakeTables& tables() { return tables_; }
    UiPointer& ui() { return ui_; }

    // Frames of 1/32 s, which binary floats hold exactly.
    static constexpr float frame_time = 1.0f / 32.0f;
    void frame(float dt = frame_time) { world_.tick(dt); }
    void frames(int count, float dt = frame_time);
    // Runs frames until `seconds` of frame time have passed.
    void run_for(float seconds, float dt = frame_time);

    // The pointer goes down at a pixel in one frame and up in the next.
    void tap(Vec2 pixel);
    void press(Vec2 pixel);
    void drag_to(Vec2 pixel);
    void release(Vec2 pixel);

    int key(std::string_view name) { return prefs_.get_int(name, 0); }
    std::string text_key(std::string_view name) { return prefs_.get_text(name, ""); }

private:
    ContentCache content_;
    Log log_;
    PrefStore prefs_;
    FakeTables tables_;
    World world_;
    UiPointer& ui_;
};

} // namespace pingxi::testing
