#include "platform/opencv/descriptor_index.h"

#include <cstring>

namespace pingxi {

namespace {

// The bits set in a word, counted in place: std::popcount is a library call
// where the build may not assume the processor's own instruction.
int bits_set(std::uint64_t word)
{
    word -= (word >> 1) & 0x5555555555555555ULL;
    word = (word & 0x3333333333333333ULL) + ((word >> 2) & 0x3333333333333333ULL);
    word = (word + (word >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return static_cast<int>((word * 0x0101010101010101ULL) >> 56);
}

} // namespace

DescriptorIndex::DescriptorIndex(const cv::Mat& descriptors)
    : descriptors_(descriptors.clone()), starts_(static_cast<std::size_t>(runs) * (buckets + 1), 0), rows_(static_cast<std::size_t>(runs) * size())
{
    CV_Assert(descriptors_.empty() || (descriptors_.type() == CV_8UC1 && descriptors_.cols == bytes));
    // Counted first, then filed: one array for all the buckets.
    for (int r = 0; r < runs; ++r) {
        std::uint32_t* start = starts_.data() + static_cast<std::size_t>(r) * (buckets + 1);
        for (int row = 0; row < descriptors_.rows; ++row)
            ++start[run(descriptors_.ptr<std::uint8_t>(row), r) + 1];
        for (std::size_t b = 0; b < buckets; ++b)
            start[b + 1] += start[b];
        std::vector<std::uint32_t> next(start, start + buckets);
        std::uint32_t* filed = rows_.data() + static_cast<std::size_t>(r) * size();
        for (int row = 0; row < descriptors_.rows; ++row)
            filed[next[run(descriptors_.ptr<std::uint8_t>(row), r)]++] = static_cast<std::uint32_t>(row);
    }
}

std::uint32_t DescriptorIndex::run(const std::uint8_t* descriptor, int which)
{
    const int bit = which * run_bits;
    const int first = bit / 8;
    std::uint32_t word = 0;
    for (int b = 0; b < 3 && first + b < bytes; ++b)
        word |= static_cast<std::uint32_t>(descriptor[first + b]) << (8 * b);
    return (word >> (bit % 8)) & static_cast<std::uint32_t>(buckets - 1);
}

void DescriptorIndex::candidates(const std::uint8_t* query, std::vector<std::uint32_t>& rows) const
{
    for (int r = 0; r < runs; ++r) {
        const std::uint32_t* start = starts_.data() + static_cast<std::size_t>(r) * (buckets + 1);
        const std::uint32_t* filed = rows_.data() + static_cast<std::size_t>(r) * size();
        const std::uint32_t key = run(query, r);
        if (start[key + 1] - start[key] > crowded)
            continue;
        rows.insert(rows.end(), filed + start[key], filed + start[key + 1]);
    }
}

int DescriptorIndex::distance(const std::uint8_t* query, std::uint32_t row) const
{
    const std::uint8_t* other = descriptors_.ptr<std::uint8_t>(static_cast<int>(row));
    int bits = 0;
    for (int i = 0; i < bytes; i += 8) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, query + i, 8);
        std::memcpy(&b, other + i, 8);
        bits += bits_set(a ^ b);
    }
    return bits;
}

void DescriptorIndex::distances(const std::uint8_t* query, const std::vector<std::uint32_t>& rows, std::vector<int>& bits) const
{
    constexpr std::size_t ahead = 8;
    bits.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i + ahead < rows.size())
            __builtin_prefetch(descriptors_.ptr<std::uint8_t>(static_cast<int>(rows[i + ahead])));
        bits[i] = distance(query, rows[i]);
    }
}

} // namespace pingxi
