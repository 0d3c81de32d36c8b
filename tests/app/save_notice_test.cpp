/*
 * Runs a save notice in a test world whose storage can be told to refuse writes. The notice's line
 * has to stay hidden while writes succeed, appear after a refused one, and go again once the
 * waiting change gets through.
 */
#include "app/scenes/SaveNotice.h"

#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/ui/text.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <memory>

namespace pingxi {
namespace {

// A device whose storage refuses writes while `full` is set, as a full disk does.
struct Disk : PrefStorage {
    // Points at the test's own flag, since the harness takes the disk over; the flag is declared
    // before the harness and so outlives it.
    bool* full;
    explicit Disk(bool* full) : full(full) {}
    PrefValues load() override { return {}; }
    bool write(const PrefBatch&) override { return !*full; }
};

TEST(SaveNotice, ShowsWhileProgressIsNotBeingSavedAndGoesWhenItIs)
{
    bool full = false;
    testing::SceneHarness h(std::make_unique<Disk>(&full));
    SaveNotice& notice = SaveNotice::add_to(h.world());
    h.prefs().set_int("MissionPingXi01", 1);
    h.frames(2);
    EXPECT_FALSE(notice.line->active_in_hierarchy());

    full = true;
    h.prefs().set_int("MissionPingXi01", 2);
    h.frames(2);
    ASSERT_TRUE(notice.line->active_in_hierarchy()) << "a refused frame shows the notice";
    EXPECT_EQ(notice.line->get_component<Text>()->text(), "進度目前無法儲存，請確認裝置的儲存空間；恢復後會自動補存。");
    h.frames(3);
    EXPECT_TRUE(notice.line->active_in_hierarchy()) << "it stays while the changes wait";

    // No key is set after this, so the notice can only go if the refused value 2 is tried again.
    full = false;
    h.frames(2);
    EXPECT_FALSE(notice.line->active_in_hierarchy()) << "the waiting changes are saved, the notice goes";
}

} // namespace
} // namespace pingxi
