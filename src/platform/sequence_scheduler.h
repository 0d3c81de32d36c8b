#pragma once

#include "platform/scripted_sequence.h"

#include <cstdint>
#include <memory>
#include <optional>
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

    // The sequence whose step runs at this moment (the innermost, when a
    // step starts another sequence), or none between steps. `run` tells one
    // start of a sequence from the next start of the same one.
    struct Step {
        const Component* owner;
        std::string_view name;
        std::uint64_t run;
    };
    std::optional<Step> stepping() const;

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
        std::uint64_t run = 0;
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
    std::uint64_t runs_started_ = 0;
    std::vector<const Running*> stepping_;
};

} // namespace pingxi
