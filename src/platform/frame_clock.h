#pragma once

#include <cstdint>

namespace pingxi {

// The frame loop's clock: the time of the current frame and its number.
// Nothing in the game reads the wall clock.
class FrameClock {
public:
    void advance(float dt)
    {
        delta_ = dt;
        now_ += dt;
        ++frame_;
    }

    double now() const { return now_; }
    float delta() const { return delta_; }
    std::uint64_t frame() const { return frame_; }

private:
    double now_ = 0.0;
    float delta_ = 0.0f;
    std::uint64_t frame_ = 0;
};

} // namespace pingxi
