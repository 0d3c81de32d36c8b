/*
 * Finds near binary descriptors by exact matches on short slices of their bits, then measures the
 * true distances. The constructor files each row once per run into flat arrays by a counting sort;
 * candidates() reads the buckets a query falls into, and distances() compares all 256 bits of the
 * rows it is given. Filing and lookup must cut slices with the same run(), or a query would land
 * in the wrong bucket.
 */
#include "platform/opencv/descriptor_index.h"

#include <array>
#include <bit>
#include <cstring>

namespace pingxi {

// Where the processor may have its own bit count (x86-64 from its second
// generation on), distances are counted by it, chosen when the program
// loads; without it, std::popcount is a library call.
#if defined(__x86_64__)
#define PINGXI_OWN_BIT_COUNT __attribute__((target_clones("popcnt", "default")))
#else
#define PINGXI_OWN_BIT_COUNT
#endif

DescriptorIndex::DescriptorIndex(const cv::Mat& descriptors)
    : descriptors_(descriptors.clone()), starts_(static_cast<std::size_t>(runs) * (buckets + 1), 0), rows_(static_cast<std::size_t>(runs) * size())
{
    CV_Assert(descriptors_.empty() || (descriptors_.type() == CV_8UC1 && descriptors_.cols == bytes));
    // Counted first, then filed: one array for all the buckets.
    for (int r = 0; r < runs; ++r) {
        std::uint32_t* start = starts_.data() + static_cast<std::size_t>(r) * (buckets + 1);
        // Each count goes one slot past its key, so that the running sum leaves start[b] at the
        // beginning of bucket b and start[b + 1] at its end. Keys 2, 0, 2 count to 0, 1, 0, 2 and
        // sum to 0, 1, 1, 3: bucket 2 holds positions 1 and 2.
        for (int row = 0; row < descriptors_.rows; ++row)
            ++start[run(descriptors_.ptr<std::uint8_t>(row), r) + 1];
        for (std::size_t b = 0; b < buckets; ++b)
            start[b + 1] += start[b];
        // This copy moves on as rows are filed; start must keep the beginnings for lookups.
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
    // Three bytes are enough, as a shift of at most 7 plus 14 bits is 21. Run 1 begins at bit 14,
    // so it takes bytes 1 to 3 and shifts by 6. Run 17, the last, ends at bit 251; the four bits
    // after it are in no run.
    for (int b = 0; b < 3 && first + b < bytes; ++b)
        word |= static_cast<std::uint32_t>(descriptor[first + b]) << (8 * b);
    return (word >> (bit % 8)) & static_cast<std::uint32_t>(buckets - 1);
}

void DescriptorIndex::candidates(const std::uint8_t* query, std::vector<std::uint32_t>& rows) const
{
    // The runs' buckets lie far apart: all are looked up, and fetched, before any is read.
    std::array<const std::uint32_t*, runs> first{};
    std::array<const std::uint32_t*, runs> end{};
    for (int r = 0; r < runs; ++r) {
        const std::uint32_t* start = starts_.data() + static_cast<std::size_t>(r) * (buckets + 1);
        const std::uint32_t* filed = rows_.data() + static_cast<std::size_t>(r) * size();
        const std::uint32_t key = run(query, r);
        first[static_cast<std::size_t>(r)] = filed + start[key];
        end[static_cast<std::size_t>(r)] = filed + start[key + 1];
        __builtin_prefetch(first[static_cast<std::size_t>(r)]);
    }
    // A row that shares several runs is appended once for each; a bucket of exactly 32 is still
    // read.
    for (std::size_t r = 0; r < runs; ++r)
        if (end[r] - first[r] <= static_cast<std::ptrdiff_t>(crowded))
            for (const std::uint32_t* row = first[r]; row != end[r]; ++row)
                rows.push_back(*row);
}

PINGXI_OWN_BIT_COUNT void DescriptorIndex::distances(const std::uint8_t* query, const std::vector<std::uint32_t>& rows, std::vector<int>& bits) const
{
    constexpr std::size_t ahead = 8;
    bits.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i + ahead < rows.size())
            __builtin_prefetch(descriptors_.ptr<std::uint8_t>(static_cast<int>(rows[i + ahead])));
        const std::uint8_t* other = descriptors_.ptr<std::uint8_t>(static_cast<int>(rows[i]));
        int differing = 0;
        // Copied into whole words because a row of bytes need not be aligned for 64-bit reads.
        for (int b = 0; b < bytes; b += 8) {
            std::uint64_t one = 0;
            std::uint64_t two = 0;
            std::memcpy(&one, query + b, 8);
            std::memcpy(&two, other + b, 8);
            differing += std::popcount(one ^ two);
        }
        bits[i] = differing;
    }
}

} // namespace pingxi
