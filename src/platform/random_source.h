#pragma once

#include <cstdint>
#include <random>

namespace pingxi {

// The game's one source of uniform random numbers; tests seed it.
class RandomSource {
public:
    explicit RandomSource(std::uint32_t seed = 1) : engine_(seed) {}
    void seed(std::uint32_t seed) { engine_.seed(seed); }

    // An integer in [low, high), like the game's draws ask for; low when the range is empty.
    int range(int low, int high_exclusive)
    {
        if (high_exclusive <= low)
            return low;
        return std::uniform_int_distribution<int>(low, high_exclusive - 1)(engine_);
    }
    // A float in [low, high].
    float range(float low, float high) { return std::uniform_real_distribution<float>(low, high)(engine_); }

private:
    std::mt19937 engine_;
};

} // namespace pingxi
