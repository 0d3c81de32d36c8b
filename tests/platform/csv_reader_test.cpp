/*
 * Pins down which CSV texts CsvReader accepts, what table it makes of them and how it words a
 * refusal. Two lists of cases drive read_text on text held in memory: one for input that must give
 * a table and an empty error, one for input that must give no table and an exact error. A last
 * test writes real files and goes through read_file, where the path takes the place of the given
 * name in errors.
 */
#include "platform/csv_reader.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace pingxi {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The name becomes part of the test's name, so it must be unique in its list and use only letters,
// digits and underscores.
struct ReadCase {
    const char* name;
    std::string text;
    std::vector<std::string> header;
    Rows rows;
};

// A blank line becomes a row without cells, not a row with one empty cell: 1, blank, 2 gives
// {"1"}, {}, {"2"}. A line end after the last row adds no row.
const ReadCase read_cases[] = {
    {"lf", "a,b\n1,2\n", {"a", "b"}, {{"1", "2"}}},
    {"bom_and_crlf", "\xEF\xBB\xBF編號,句1\r\n0,你好\r\n1,😀\r\n", {"編號", "句1"}, {{"0", "你好"}, {"1", "😀"}}},
    {"no_final_line_end", "a\nlast", {"a"}, {{"last"}}},
    {"quoted_comma_break_and_quote", "a,b\n\"1,2\",\"line\nbreak\"\n\"say \"\"hi\"\"\",x\n", {"a", "b"},
        {{"1,2", "line\nbreak"}, {"say \"hi\"", "x"}}},
    {"crlf_inside_quotes_is_one_break", "a\r\n\"one\r\ntwo\"\r\n", {"a"}, {{"one\ntwo"}}},
    {"ragged_rows_kept", "a,b,c\n1\n1,2,3,4\n", {"a", "b", "c"}, {{"1"}, {"1", "2", "3", "4"}}},
    {"empty_cells_and_spaces_kept", "a,b,c\n, x ,\n", {"a", "b", "c"}, {{"", " x ", ""}}},
    {"blank_line_keeps_its_row", "a\n1\n\n2\n", {"a"}, {{"1"}, {}, {"2"}}},
    {"blank_crlf_line_keeps_its_row", "a\r\n1\r\n\r\n2\r\n", {"a"}, {{"1"}, {}, {"2"}}},
    {"header_only", "a,b\r\n", {"a", "b"}, {}},
    {"empty_file", "", {}, {}},
    {"byte_order_mark_only", "\xEF\xBB\xBF", {}, {}},
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class CsvReaderReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CsvReaderReads, HeaderAndRowsAsExported)
{
    const ReadCase& c = GetParam();
    const CsvResult result = CsvReader::read_text(c.text, "t.csv");
    // Stops here without a table, because the lines below dereference it.
    ASSERT_TRUE(result.table) << result.error;
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.table->header, c.header);
    EXPECT_EQ(result.table->rows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(Cases, CsvReaderReads, ::testing::ValuesIn(read_cases),
    [](const auto& info) { return std::string(info.param.name); });

struct RefuseCase {
    const char* name;
    std::string text;
    std::string error;
};

// Must stay above refuse_cases, which builds its strings from it while the globals are initialised
// in order.
const std::string misplaced_quote = "a quote inside an unquoted field, or text after a closing quote";

const RefuseCase refuse_cases[] = {
    {"quote_never_closes", "a,b\n1,\"open\nmore\n", "t.csv:2: a quoted field never closes"},
    {"quote_never_closes_after_a_multiline_field", "a\n\"x\ny\",\"open\n", "t.csv:3: a quoted field never closes"},
    {"quote_inside_unquoted_field", "a,b\n1,x\"y\n", "t.csv:2: " + misplaced_quote},
    {"text_after_closing_quote", "a\n\"x\"y\n", "t.csv:2: " + misplaced_quote},
    {"crlf_lines_counted_once", "a\r\nb\r\nc\"d\r\n", "t.csv:3: " + misplaced_quote},
    {"invalid_byte", "a\n\xff\n", "t.csv:2: not valid UTF-8"},
    {"overlong_form", "a\n1\n\xC0\xAF\n", "t.csv:3: not valid UTF-8"},
    {"surrogate", "\xED\xA0\x80\n", "t.csv:1: not valid UTF-8"},
    {"beyond_unicode", "a\n\xF4\x90\x80\x80\n", "t.csv:2: not valid UTF-8"},
    {"cut_short_sequence", "a\n\xE4\xB8", "t.csv:2: not valid UTF-8"},
};

void PrintTo(const RefuseCase& c, std::ostream* out) { *out << c.name; }

class CsvReaderRefuses : public ::testing::TestWithParam<RefuseCase> {};

TEST_P(CsvReaderRefuses, WithNameAndLine)
{
    const RefuseCase& c = GetParam();
    const CsvResult result = CsvReader::read_text(c.text, "t.csv");
    EXPECT_FALSE(result.table);
    EXPECT_EQ(result.error, c.error);
}

INSTANTIATE_TEST_SUITE_P(Cases, CsvReaderRefuses, ::testing::ValuesIn(refuse_cases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvReaderFile, ReadsBytesAsWrittenAndNamesAMissingFile)
{
    testing::TempDir dir;
    const auto path = dir / "Shop.csv";
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before read_file opens the path.
    std::ofstream(path, std::ios::binary) << "店名,營業\r\n\"天燈,老店\",1\r\n";
    const CsvResult read = CsvReader::read_file(path);
    ASSERT_TRUE(read.table) << read.error;
    EXPECT_EQ(read.table->rows, (Rows{{"天燈,老店", "1"}}));

    std::ofstream(path, std::ios::binary | std::ios::trunc) << "a\n\"open\n";
    EXPECT_EQ(CsvReader::read_file(path).error, path.string() + ":2: a quoted field never closes");

    const CsvResult missing = CsvReader::read_file(dir / "missing.csv");
    EXPECT_FALSE(missing.table);
    EXPECT_EQ(missing.error.rfind((dir / "missing.csv").string() + ": cannot be read", 0), 0u) << missing.error;
}

} // namespace
} // namespace pingxi
