#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pingxi {

struct PrefInt {
    std::string_view key;
    int value;
};

struct PrefText {
    std::string_view key;
    std::string_view value;
};

// The changes of one frame. The views point into the store and live only for
// the call that receives them.
struct PrefBatch {
    std::span<const PrefInt> ints;
    std::span<const PrefText> texts;
};

// Everything a storage holds, read once when the store opens.
struct PrefValues {
    std::vector<std::pair<std::string, int>> ints;
    std::vector<std::pair<std::string, std::string>> texts;
};

// Where the progress keys are kept between runs. Failures are logged by the
// storage and reported as false; nothing is thrown.
class PrefStorage {
public:
    virtual ~PrefStorage() = default;

    virtual PrefValues load() = 0;
    // All of the batch is kept, or none of it.
    virtual bool write(const PrefBatch& batch) = 0;
};

} // namespace pingxi
