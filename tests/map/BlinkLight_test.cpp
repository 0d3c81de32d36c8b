/*
 * Checks when a blinking light switches the halo on its own object, on a harness whose clock moves
 * only as the tests run frames. A light flips its halo as soon as it goes live and then once per
 * blink duration. The tests measure that rhythm from the start, across hiding the object, and
 * across switching the component alone.
 */
#include "map/BlinkLight.h"

#include "platform/halo.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace pingxi {
namespace {

using testing::SceneHarness;

struct BlinkLightTest : ::testing::Test {
    SceneHarness h;
    SceneObject& marker = h.world().create("Marker");
    Halo& halo = marker.add_component<Halo>();

    // The frame times at which the glow changed, over `seconds`.
    std::vector<double> flips_over(float seconds)
    {
        // A flip on the very frame that reaches the end still counts, so eight seconds from time 0
        // include one at 8.0.
        std::vector<double> flips;
        bool was = halo.enabled();
        double until = h.world().time() + seconds;
        while (h.world().time() < until) {
            h.frame();
            if (halo.enabled() != was)
                flips.push_back(h.world().time());
            was = halo.enabled();
        }
        return flips;
    }
};

TEST_F(BlinkLightTest, FlipsAtOnceThenEveryBlinkDuration)
{
    for (float duration : {2.0f, 0.25f}) {
        SCOPED_TRACE(duration);
        // While this scope is open the new light stays dormant, so its duration can be set before
        // the first flip.
        std::optional<World::Building> building(h.world());
        SceneObject& light = h.world().create("Light");
        Halo& glow = light.add_component<Halo>();
        light.add_component<BlinkLight>().blinkDuration = duration;
        EXPECT_TRUE(glow.enabled());
        building.reset();
        EXPECT_FALSE(glow.enabled()) << "the first flip comes with the light";

        double started = h.world().time();
        for (int flip = 1; flip <= 3; ++flip) {
            // Stops one frame short of the flip, so the next frame alone must bring it: at 2.0,
            // 4.0 and 6.0 for a duration of 2.
            h.run_for(duration - SceneHarness::frame_time);
            EXPECT_EQ(glow.enabled(), flip % 2 == 0) << "too early at flip " << flip;
            h.frame();
            EXPECT_EQ(glow.enabled(), flip % 2 == 1) << "flip " << flip;
            EXPECT_DOUBLE_EQ(h.world().time() - started, duration * flip);
        }
        h.world().destroy(light);
        h.frame();
    }
}

TEST_F(BlinkLightTest, DefaultGivesAFourSecondCycle)
{
    marker.add_component<BlinkLight>();
    // The flip on adding the component happens before recording starts, so it is not listed.
    EXPECT_EQ(flips_over(8.0f), (std::vector<double>{2.0, 4.0, 6.0, 8.0}));
}

TEST_F(BlinkLightTest, KeepsBlinkingAfterBeingHiddenAndShown)
{
    marker.add_component<BlinkLight>();
    h.run_for(1.0f);
    marker.set_active(false);
    bool frozen = halo.enabled();
    // Runs past 2.0, when the next flip would have been due.
    h.run_for(3.0f);
    EXPECT_EQ(halo.enabled(), frozen);

    marker.set_active(true);
    EXPECT_NE(halo.enabled(), frozen);
    double shown_at = h.world().time();
    std::vector<double> flips = flips_over(4.0f);
    // Showing starts a full new interval; a leftover earlier timer would add flips here.
    ASSERT_EQ(flips.size(), 2u);
    EXPECT_DOUBLE_EQ(flips[0] - shown_at, 2.0);
    EXPECT_DOUBLE_EQ(flips[1] - shown_at, 4.0);
}

TEST_F(BlinkLightTest, SwitchingOnlyTheComponentDoesNotBlinkFaster)
{
    auto& blink = marker.add_component<BlinkLight>();
    h.run_for(1.0f);
    blink.set_enabled(false);
    blink.set_enabled(true);
    // The rhythm from time 0 holds: a restart at 1.0 would flip at 3.0 and 5.0 instead.
    EXPECT_EQ(flips_over(4.0f), (std::vector<double>{2.0, 4.0}));
}

} // namespace
} // namespace pingxi
