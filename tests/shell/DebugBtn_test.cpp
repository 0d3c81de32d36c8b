/*
 * Checks that four target objects take over the active flags of four sources, paired by index,
 * after a single frame and again after the sources change.
 */
#include "shell/DebugBtn.h"

#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <array>

namespace pingxi {
namespace {

using testing::SceneHarness;

TEST(DebugBtn, MirrorsEachSourcesOwnShownFlagEveryFrame)
{
    SceneHarness h;
    auto& mirror = h.world().create("DebugBtn").add_component<DebugBtn>();
    SceneObject& hidden_parent = h.world().create("Hidden");
    hidden_parent.set_active(false);
    for (int k = 0; k < 4; ++k) {
        // The third source is shown itself under a hidden parent.
        mirror.A.push_back(&h.world().create("A" + std::to_string(k), k == 2 ? &hidden_parent : nullptr));
        mirror.B.push_back(&h.world().create("B" + std::to_string(k)));
    }
    mirror.A[1]->set_active(false);
    mirror.A[3]->set_active(false);
    h.frame();
    // Sources 1 and 3 were switched off; source 2 counts as on because its own flag is compared,
    // not its visibility under the parent.
    const std::array<bool, 4> first{true, false, true, false};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(mirror.B[k]->active_self(), first[k]) << k;

    // One source goes off and another comes on, so the copy is tested in both directions.
    mirror.A[0]->set_active(false);
    mirror.A[3]->set_active(true);
    h.frame();
    const std::array<bool, 4> second{false, false, true, true};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(mirror.B[k]->active_self(), second[k]) << k;
}

} // namespace
} // namespace pingxi
