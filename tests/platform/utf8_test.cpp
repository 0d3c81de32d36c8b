/*
 * Checks UTF-8 decoding at the byte level. A table of named byte strings goes through a read at
 * offset 0, covering sequences that must decode and ones that must be refused. A second test scans
 * whole strings for the offset of the first bad sequence.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace pingxi {
namespace {

struct ReadCase {
    const char* name;
    std::string_view bytes;
    std::optional<char32_t> value; // nothing: not a well-formed start
    std::size_t size = 0;
};

class Utf8Read : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Utf8Read, TakesWellFormedSequencesOnly)
{
    const ReadCase& c = GetParam();
    const std::optional<utf8::CodePoint> point = utf8::read(c.bytes, 0);
    // Ends the case on a mismatch, so the expected value is dereferenced below only when it
    // exists.
    ASSERT_EQ(point.has_value(), c.value.has_value());
    if (point) {
        EXPECT_EQ(point->value, *c.value);
        EXPECT_EQ(point->size, c.size);
    }
}

// Among the refused, c0 af would decode to 2f, which fits one byte, and f4 90 80 80 to 110000, one
// above the highest code point.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Read,
    ::testing::Values(ReadCase{"ascii", "a", U'a', 1}, ReadCase{"two_bytes", "\xc3\xa9", U'\u00e9', 2},
        ReadCase{"three_bytes", "平", U'平', 3}, ReadCase{"four_bytes", "\xf0\x9f\x8f\xae", U'\U0001f3ee', 4},
        ReadCase{"highest", "\xf4\x8f\xbf\xbf", U'\U0010ffff', 4},
        ReadCase{"overlong_two", "\xc0\xaf", std::nullopt}, ReadCase{"overlong_three", "\xe0\x80\xaf", std::nullopt},
        ReadCase{"overlong_four", "\xf0\x80\x80\xaf", std::nullopt}, ReadCase{"surrogate", "\xed\xa0\x80", std::nullopt},
        ReadCase{"past_unicode", "\xf4\x90\x80\x80", std::nullopt}, ReadCase{"cut_short", "\xe5\xb9", std::nullopt},
        ReadCase{"lone_continuation", "\x80", std::nullopt}, ReadCase{"bad_continuation", "\xe5\x41\x41", std::nullopt}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(Utf8, FirstInvalidNamesTheOffendingByte)
{
    EXPECT_EQ(utf8::first_invalid("平溪 ok"), std::nullopt);
    // The first character fills bytes 0 to 2, so the surrogate's lead byte is at 3.
    EXPECT_EQ(utf8::first_invalid("平\xed\xa0\x80"), std::optional<std::size_t>(3));
    EXPECT_EQ(utf8::first_invalid("ab\xe5\xb9"), std::optional<std::size_t>(2));
}

} // namespace
} // namespace pingxi
