#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

namespace pingxi {

// Binary descriptors of 256 bits (ORB's) looked up by their near ones: each
// descriptor is filed under each of its 18 runs of 14 bits, and a query's
// candidates are those that share a whole run with it. Two descriptors that
// differ in 30 bits of the 256 share a run 97 times in 100, in 40 bits 83
// times; chance ones, differing in half of their bits, hardly ever. A run
// that very many descriptors share (ORB's bits are not evenly set) tells
// little and is not looked in. Far cheaper than hashing with probes, for the
// few near ones missed.
class DescriptorIndex {
public:
    static constexpr int bytes = 32;
    static constexpr int run_bits = 14;
    static constexpr int runs = 256 / run_bits;
    // A run shared by more descriptors than this is not looked in.
    static constexpr std::uint32_t crowded = 32;

    // Descriptors one a row, CV_8U, `bytes` wide.
    explicit DescriptorIndex(const cv::Mat& descriptors);

    std::size_t size() const { return static_cast<std::size_t>(descriptors_.rows); }
    // The rows that share a run with `query` (one not crowded), some more
    // than once, appended to `rows`.
    void candidates(const std::uint8_t* query, std::vector<std::uint32_t>& rows) const;
    // Bits in which `query` and each of `rows` differ, in their order, into
    // `bits`: the rows are scattered over the index, and are fetched ahead
    // of their turn.
    void distances(const std::uint8_t* query, const std::vector<std::uint32_t>& rows, std::vector<int>& bits) const;

private:
    static constexpr std::size_t buckets = std::size_t{1} << run_bits;

    static std::uint32_t run(const std::uint8_t* descriptor, int which);

    cv::Mat descriptors_;
    // For each run, where each bucket's rows begin in rows_, and its end.
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint32_t> rows_;
};

} // namespace pingxi
