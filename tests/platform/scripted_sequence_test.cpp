/*
 * Checks coroutine sequences that a component starts by name and the world resumes frame by frame.
 * Storyteller registers three sequences whose steps record the frame time at which they ran, so a
 * test can advance the harness and compare the exact list. The tests cover when each kind of wait
 * ends, what happens to unknown or repeated names, and what stops a sequence.
 */
#include "platform/scripted_sequence.h"

#include "platform/world.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pingxi {
namespace {

using testing::SceneHarness;

// Steps write the frame time at which they ran.
class Storyteller : public Component {
public:
    // Each entry is a factory, so every start by name gets a new coroutine that begins at its
    // first step.
    Storyteller()
    {
        register_sequence("Talk", [this] { return Talk(); });
        register_sequence("WaitForFlag", [this] { return WaitForFlag(); });
        register_sequence("EndOfFrame", [this] { return EndOfFrame(); });
    }

    std::vector<std::string> steps;
    bool flag = false;
    bool flag_seen_in_update = false;

    // Samples the flag during the update, which lets a test compare what the update saw with when
    // the sequence resumed.
    void update() override { flag_seen_in_update = flag; }

    void note(const char* what) { steps.push_back(std::string(what) + "@" + std::to_string(world().time())); }

    ScriptedSequence Talk()
    {
        note("1");
        co_await seconds(0.5f);
        note("2");
        co_await seconds(0.5f);
        note("3");
    }

    ScriptedSequence WaitForFlag()
    {
        note("waiting");
        // As a named local the condition lives in the coroutine's frame, so it lasts as long as
        // the wait that uses it.
        auto raised = [this] { return flag; };
        co_await until(raised);
        note("raised");
    }

    ScriptedSequence EndOfFrame()
    {
        note("before");
        co_await end_of_frame();
        note("end");
        co_await end_of_frame();
        note("next end");
    }
};

// The members build on one another, harness, then holder, then component, so their order matters.
struct SequenceTest : ::testing::Test {
    SceneHarness h;
    SceneObject& holder = h.world().create("holder");
    Storyteller& teller = holder.add_component<Storyteller>();
};

TEST_F(SequenceTest, FirstStepAtOnceThenSecondsFromTheEndOfTheStep)
{
    // Quarter seconds are exact in binary, so the times add up without rounding and can be
    // compared as text.
    h.frame(0.25f); // t = 0.25
    EXPECT_TRUE(teller.start_sequence("Talk"));
    EXPECT_EQ(teller.steps, (std::vector<std::string>{"1@0.250000"}));
    h.frame(0.25f); // 0.5: a quarter second has passed
    EXPECT_EQ(teller.steps.size(), 1u);
    // The second wait counts from here, when step 2 ran, so step 3 comes at 0.75 + 0.5 = 1.25.
    h.frame(0.25f); // 0.75: half a second
    h.frame(0.25f); // 1.0
    h.frame(0.25f); // 1.25
    EXPECT_EQ(teller.steps, (std::vector<std::string>{"1@0.250000", "2@0.750000", "3@1.250000"}));
    EXPECT_FALSE(teller.is_sequence_running("Talk"));
}

TEST_F(SequenceTest, AConditionIsFirstTestedInTheNextFrame)
{
    teller.flag = true;
    teller.start_sequence("WaitForFlag");
    EXPECT_EQ(teller.steps.size(), 1u) << "true already, but not tested in the starting step";
    h.frame(0.25f);
    EXPECT_EQ(teller.steps.back(), "raised@0.250000");
}

TEST_F(SequenceTest, SequencesResumeAfterTheUpdates)
{
    h.frame(0.25f);
    teller.start_sequence("WaitForFlag");
    // Raised between frames, so the update and the waiting sequence both see it within the next
    // frame.
    teller.flag = true;
    h.frame(0.25f);
    EXPECT_TRUE(teller.flag_seen_in_update);
    EXPECT_EQ(teller.steps.back(), "raised@0.500000");
}

TEST_F(SequenceTest, EndOfFrameWaitsResumeOncePerFrame)
{
    h.frame(0.25f);
    teller.start_sequence("EndOfFrame");
    h.frame(0.25f);
    // The second wait begins at the end of this frame and must not be met by that same end, so the
    // last step is still missing.
    EXPECT_EQ(teller.steps, (std::vector<std::string>{"before@0.250000", "end@0.500000"}));
    h.frame(0.25f);
    EXPECT_EQ(teller.steps.back(), "next end@0.750000");
}

TEST_F(SequenceTest, AnUnknownNameStartsNothingAndLogsOneLine)
{
    // Drops earlier lines so that the count below covers this call alone.
    h.log().clear();
    EXPECT_FALSE(teller.start_sequence("MissionRAvaCafe"));
    EXPECT_EQ(h.log().lines().size(), 1u);
    EXPECT_TRUE(h.log().contains("MissionRAvaCafe"));
    EXPECT_EQ(h.world().sequences().running_count(), 0u);
}

TEST_F(SequenceTest, ANameStillRunningIsNotStartedAgainAndOnceEndedStartsAfresh)
{
    EXPECT_TRUE(teller.start_sequence("Talk"));
    EXPECT_FALSE(teller.start_sequence("Talk"));
    EXPECT_TRUE(h.log().contains("running already"));
    EXPECT_EQ(h.world().sequences().running_count(), 1u);
    // Longer than the two half-second waits together, so the sequence ends and its name becomes
    // free again.
    h.run_for(1.25f);
    EXPECT_EQ(teller.steps.size(), 3u) << "one copy, each step once";
    EXPECT_TRUE(teller.start_sequence("Talk"));
}

TEST_F(SequenceTest, HidingOrDestroyingTheOwnerStopsItsSequencesSwitchingOffDoesNot)
{
    teller.start_sequence("Talk");
    // Disabling the component leaves its sequence running, so step 2 still arrives after half a
    // second.
    teller.set_enabled(false);
    h.run_for(0.5f);
    EXPECT_EQ(teller.steps.size(), 2u) << "a switched-off component's sequence goes on";
    teller.set_enabled(true);

    // Hiding the object ends the sequence at once. Showing it again does not revive it, so the
    // count stays at 2 for a full second.
    holder.set_active(false);
    EXPECT_FALSE(teller.is_sequence_running("Talk"));
    holder.set_active(true);
    h.run_for(1.0f);
    EXPECT_EQ(teller.steps.size(), 2u);

    teller.start_sequence("Talk");
    h.world().destroy(holder);
    h.frame();
    EXPECT_EQ(h.world().sequences().running_count(), 0u);
}

TEST_F(SequenceTest, StopByNameEndsOnlyThatSequence)
{
    teller.start_sequence("Talk");
    teller.start_sequence("WaitForFlag");
    teller.stop_sequence("Talk");
    EXPECT_FALSE(teller.is_sequence_running("Talk"));
    EXPECT_TRUE(teller.is_sequence_running("WaitForFlag"));
}

// A sequence that hides its own object in a step: it must stop cleanly
// after that step, not be destroyed while it runs.
class SelfHider : public Component {
public:
    int after_hide = 0;
    ScriptedSequence Hide()
    {
        co_await seconds(0.0f);
        object().set_active(false);
        // Hiding the object stopped the sequence, but the current step runs on to its next wait.
        // The second increment lies beyond that wait and is not reached.
        ++after_hide; // still running this step
        co_await seconds(0.0f);
        ++after_hide;
    }
};

TEST(SequenceStop, AStepMayStopItsOwnSequence)
{
    SceneHarness h;
    auto& object = h.world().create("self");
    auto& hider = object.add_component<SelfHider>();
    // Passes the coroutine itself, since SelfHider registers no factory under this name.
    hider.start_sequence("Hide", hider.Hide());
    // Leaves enough frames for both zero-second waits, so a count of 1 comes from the stop and not
    // from too little time.
    h.frames(3);
    EXPECT_EQ(hider.after_hide, 1);
    EXPECT_EQ(h.world().sequences().running_count(), 0u);
}

} // namespace
} // namespace pingxi
