#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>

namespace pingxi {

class SequenceScheduler;

// What a suspended sequence waits for.
struct SequenceWait {
    enum class Kind { none, seconds, until, end_of_frame };
    Kind kind = Kind::none;
    double resume_at = 0.0;          // seconds: the frame clock at which to go on
    std::function<bool()> condition; // until: tested once a frame
    std::uint64_t frame = 0;         // the frame in which the wait began
};

// A story routine written as a C++20 coroutine. It does nothing until a
// component starts it; then its first step runs at once and each co_await
// hands control back to the frame loop. The handle is move-only and the
// routine dies with it.
class ScriptedSequence {
public:
    struct promise_type {
        SequenceWait wait;
        SequenceScheduler* scheduler = nullptr;
        bool failed = false;

        ScriptedSequence get_return_object()
        {
            return ScriptedSequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failed = true; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    ScriptedSequence() = default;
    ScriptedSequence(ScriptedSequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    ScriptedSequence& operator=(ScriptedSequence&& other) noexcept;
    ScriptedSequence(const ScriptedSequence&) = delete;
    ScriptedSequence& operator=(const ScriptedSequence&) = delete;
    ~ScriptedSequence();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

private:
    explicit ScriptedSequence(Handle handle) : handle_(handle) {}
    Handle handle_;
};

namespace detail {

struct SequenceAwaiter {
    SequenceWait::Kind kind;
    float seconds = 0.0f;
    std::function<bool()> condition;

    bool await_ready() const noexcept { return false; }
    void await_suspend(ScriptedSequence::Handle handle);
    void await_resume() const noexcept {}
};

} // namespace detail

// Goes on in the first frame at which `s` seconds of frame time have passed
// since this step ended.
inline detail::SequenceAwaiter seconds(float s) { return {SequenceWait::Kind::seconds, s, {}}; }

// Goes on in the first later frame in which `condition` holds; it is first
// tested in the next frame. Name the condition before the co_await.
inline detail::SequenceAwaiter until(std::function<bool()> condition)
{
    return {SequenceWait::Kind::until, 0.0f, std::move(condition)};
}

// Goes on at the end of this frame, after every update and sequence step.
inline detail::SequenceAwaiter end_of_frame() { return {SequenceWait::Kind::end_of_frame, 0.0f, {}}; }

} // namespace pingxi
