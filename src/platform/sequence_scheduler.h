#pragma once

#include "platform/scripted_sequence.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pingxi {

class Component;
class FrameClock;
class Log;

// Runs the started sequences: resumes each whose wait is over, in start
// order, and stops them on request or with their owner.
class SequenceScheduler {
public:
    SequenceScheduler(const FrameClock& clock, Log& log);
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;
    ~SequenceScheduler();

    // Takes the sequence over and runs its first step at once.
    void start(Component& owner, std::string name, ScriptedSequence sequence);
    void stop(const Component& owner, std::string_view name);
    void stop_all(const Component& owner);
    bool is_running(const Component& owner, std::string_view name) const;
    std::size_t running_count() const;

    // Frame step 6: time and condition waits.
    void resume_due();
    // Frame step 7: end-of-frame waits.
    void resume_end_of_frame();

    double now() const;
    std::uint64_t frame() const;

private:
    struct Running {
        Component* owner;
        std::string name;
        ScriptedSequence sequence;
        bool stopped = false;
        bool stepping = false;
        bool at_end_of_frame = false;
    };

    void step(Running& running);
    bool is_due(const Running& running) const;
    void sweep();

    const FrameClock& clock_;
    Log& log_;
    std::vector<std::unique_ptr<Running>> running_;
    bool needs_sweep_ = false;
    int resuming_depth_ = 0;
};

} // namespace pingxi
