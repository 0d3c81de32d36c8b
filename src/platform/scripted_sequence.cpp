/*
 * Owns the coroutine behind a story routine, and notes in its promise what each co_await waits
 * for, so that the scheduler can tell when to resume it.
 */
#include "platform/scripted_sequence.h"

#include "platform/sequence_scheduler.h"

namespace pingxi {

ScriptedSequence& ScriptedSequence::operator=(ScriptedSequence&& other) noexcept
{
    // Without this test a self-move would destroy the coroutine it is meant to keep.
    if (this != &other) {
        if (handle_)
            handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

ScriptedSequence::~ScriptedSequence()
{
    if (handle_)
        handle_.destroy();
}

namespace detail {

void SequenceAwaiter::await_suspend(ScriptedSequence::Handle handle)
{
    auto& promise = handle.promise();
    const SequenceScheduler* scheduler = promise.scheduler;
    promise.wait.kind = kind;
    promise.wait.frame = scheduler ? scheduler->frame() : 0;
    // With the clock at 12.0, a wait of 1.5 seconds gives 13.5.
    promise.wait.resume_at = (scheduler ? scheduler->now() : 0.0) + seconds;
    promise.wait.condition = std::move(condition);
}

} // namespace detail

} // namespace pingxi
