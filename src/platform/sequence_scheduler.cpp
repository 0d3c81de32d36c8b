/*
 * Drives coroutine sequences one step at a time for their owners. Starting a sequence runs its
 * first step at once, and two per-frame calls resume the ones whose waits are over; all of them go
 * through step(). A step may itself start or stop sequences, so stopping only sets a flag, and
 * sweep() destroys flagged entries once resuming_depth_ is back at zero. Entries sit behind
 * pointers of their own, so they keep their addresses while running_ grows.
 */
#include "platform/sequence_scheduler.h"

#include "platform/component.h"
#include "platform/frame_clock.h"
#include "platform/log.h"
#include "platform/scene_object.h"

#include <algorithm>
#include <utility>

namespace pingxi {

SequenceScheduler::SequenceScheduler(const FrameClock& clock, Log& log) : clock_(clock), log_(log)
{
    running_.reserve(64);
}

SequenceScheduler::~SequenceScheduler() = default;

double SequenceScheduler::now() const { return clock_.now(); }

std::uint64_t SequenceScheduler::frame() const { return clock_.frame(); }

void SequenceScheduler::start(Component& owner, std::string name, ScriptedSequence sequence)
{
    // An empty or finished sequence is dropped here and uses up no run number.
    if (!sequence.valid() || sequence.done())
        return;
    sequence.handle().promise().scheduler = this;
    running_.push_back(std::make_unique<Running>(Running{&owner, std::move(name), std::move(sequence), ++runs_started_}));
    // Index, not reference: the first step may start further sequences.
    step(*running_.back());
}

void SequenceScheduler::step(Running& running)
{
    auto handle = running.sequence.handle();
    handle.promise().wait = SequenceWait{};
    running.stepping = true;
    // Steps nest. When A, started between steps, starts B from its own step, the depth is 2 and
    // stepping_ ends with B. If B finishes there, the depth falls only to 1, so B's entry stays
    // until A's step has returned.
    stepping_.push_back(&running);
    ++resuming_depth_;
    handle.resume();
    --resuming_depth_;
    stepping_.pop_back();
    running.stepping = false;
    // The owner is dereferenced for this message, so it must still be alive when a failed step
    // ends.
    if (handle.promise().failed)
        log_.error("sequence " + running.name + " on " + running.owner->object().name() + " stopped by an exception");
    if (handle.done() || running.stopped) {
        running.stopped = true;
        needs_sweep_ = true;
    }
    if (resuming_depth_ == 0)
        sweep();
}

void SequenceScheduler::stop(const Component& owner, std::string_view name)
{
    // Several runs may share a name, and all of them are marked. A run that stops itself goes on
    // to its next suspension, and only then can be removed.
    for (auto& running : running_)
        if (running->owner == &owner && running->name == name && !running->stopped) {
            running->stopped = true;
            needs_sweep_ = true;
        }
    if (resuming_depth_ == 0)
        sweep();
}

void SequenceScheduler::stop_all(const Component& owner)
{
    for (auto& running : running_)
        if (running->owner == &owner && !running->stopped) {
            running->stopped = true;
            needs_sweep_ = true;
        }
    if (resuming_depth_ == 0)
        sweep();
}

bool SequenceScheduler::is_running(const Component& owner, std::string_view name) const
{
    return std::any_of(running_.begin(), running_.end(), [&](const auto& running) {
        return running->owner == &owner && running->name == name && !running->stopped;
    });
}

std::size_t SequenceScheduler::running_count() const
{
    return static_cast<std::size_t>(
        std::count_if(running_.begin(), running_.end(), [](const auto& running) { return !running->stopped; }));
}

std::optional<SequenceScheduler::Step> SequenceScheduler::stepping() const
{
    if (stepping_.empty())
        return std::nullopt;
    const Running& running = *stepping_.back();
    return Step{running.owner, running.name, running.run};
}

bool SequenceScheduler::is_due(const Running& running) const
{
    const SequenceWait& wait = running.sequence.handle().promise().wait;
    // A wait stamped with frame 10 is not due while the clock's frame is 10, but can be at 11.
    if (running.stopped || running.stepping || wait.frame >= clock_.frame())
        return false;
    switch (wait.kind) {
    case SequenceWait::Kind::seconds: return clock_.now() >= wait.resume_at;
    // A missing condition counts as met.
    case SequenceWait::Kind::until: return !wait.condition || wait.condition();
    case SequenceWait::Kind::none:
    case SequenceWait::Kind::end_of_frame: return false;
    }
    return false;
}

void SequenceScheduler::resume_due()
{
    // Holding the depth above zero for the whole loop keeps running_ from shrinking under the
    // index.
    ++resuming_depth_;
    // By index: a step may start new sequences, which wait for a later frame.
    for (std::size_t i = 0; i < running_.size(); ++i)
        if (is_due(*running_[i]))
            step(*running_[i]);
    --resuming_depth_;
    sweep();
}

void SequenceScheduler::resume_end_of_frame()
{
    // Mark first: a sequence that waits for the end of the frame again while
    // this step runs goes on at the next frame's end, not in a loop now.
    for (auto& running : running_)
        running->at_end_of_frame = !running->stopped && !running->stepping
            && running->sequence.handle().promise().wait.kind == SequenceWait::Kind::end_of_frame;
    ++resuming_depth_;
    // An earlier step in this loop may have stopped a marked sequence, hence the second look at
    // the flag.
    for (std::size_t i = 0; i < running_.size(); ++i)
        if (std::exchange(running_[i]->at_end_of_frame, false) && !running_[i]->stopped)
            step(*running_[i]);
    --resuming_depth_;
    sweep();
}

void SequenceScheduler::sweep()
{
    if (!needs_sweep_ || resuming_depth_ > 0)
        return;
    needs_sweep_ = false;
    // Stopped sequences are destroyed only here, never while one of them runs.
    std::erase_if(running_, [](const auto& running) { return running->stopped && !running->stepping; });
}

} // namespace pingxi
