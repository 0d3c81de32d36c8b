#include "platform/csv_reader.h"
#include "platform/utf8.h"

#include <csv.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace pingxi {

namespace {

CsvResult refuse(std::string_view name, std::size_t line, std::string_view what)
{
    return {std::nullopt, std::string(name) + ":" + std::to_string(line) + ": " + std::string(what)};
}

// The end of the physical line that starts at `from`: after LF, CRLF or a lone CR.
std::size_t line_end(std::string_view text, std::size_t from)
{
    const auto at = text.find_first_of("\r\n", from);
    if (at == std::string_view::npos)
        return text.size();
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
        return at + 2;
    return at + 1;
}

// What libcsv hands over, gathered into records, with the line numbers that
// an error message needs.
struct Collector {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> pending;
    int last_terminator = 0;
    std::size_t line = 1;       // the physical line being parsed
    std::size_t field_line = 1; // the line on which the field being read began
};

void on_field(void* data, std::size_t size, void* context)
{
    auto& collector = *static_cast<Collector*>(context);
    std::string field;
    field.reserve(size);
    const auto* bytes = static_cast<const char*>(data);
    // A line break inside a cell is one break, whichever line ends the file uses.
    for (std::size_t i = 0; i < size; ++i)
        if (!(bytes[i] == '\r' && i + 1 < size && bytes[i + 1] == '\n'))
            field.push_back(bytes[i]);
    collector.pending.push_back(std::move(field));
    collector.field_line = collector.line;
}

void on_record(int terminator, void* context)
{
    auto& collector = *static_cast<Collector*>(context);
    // Every line end is reported so that blank lines keep their row; the LF
    // of a CRLF pair is not a line of its own.
    const bool lf_of_crlf = collector.pending.empty() && terminator == '\n' && collector.last_terminator == '\r';
    if (!lf_of_crlf)
        collector.records.push_back(std::move(collector.pending));
    collector.pending.clear();
    collector.last_terminator = terminator;
    collector.field_line = collector.line + 1;
}

// Spreadsheet cells keep their spaces; libcsv would trim them by default.
int no_space(unsigned char) { return 0; }

class Parser {
public:
    Parser() : ready_(csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) == 0)
    {
        if (ready_)
            csv_set_space_func(&parser_, no_space);
    }
    ~Parser()
    {
        if (ready_)
            csv_free(&parser_);
    }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    bool ready() const { return ready_; }
    csv_parser* get() { return &parser_; }

private:
    csv_parser parser_{};
    bool ready_;
};

const char* parse_error_text(int code)
{
    switch (code) {
    case CSV_EPARSE: return "a quote inside an unquoted field, or text after a closing quote";
    case CSV_ENOMEM: return "out of memory";
    case CSV_ETOOBIG: return "field too large";
    default: return "cannot be parsed";
    }
}

} // namespace

CsvResult CsvReader::read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {std::nullopt, path.string() + ": cannot be read: " + std::generic_category().message(errno)};
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return {std::nullopt, path.string() + ": cannot be read"};
    return read_text(text, path.string());
}

CsvResult CsvReader::read_text(std::string_view text, std::string_view name)
{
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (text.starts_with(byte_order_mark))
        text.remove_prefix(byte_order_mark.size());

    Parser parser;
    if (!parser.ready())
        return refuse(name, 1, "out of memory");
    Collector collector;
    // Fed one physical line at a time, so that an error knows its line.
    for (std::size_t from = 0; from < text.size(); ++collector.line) {
        const auto line = text.substr(from, line_end(text, from) - from);
        if (utf8::first_invalid(line))
            return refuse(name, collector.line, "not valid UTF-8");
        if (csv_parse(parser.get(), line.data(), line.size(), on_field, on_record, &collector) != line.size())
            return refuse(name, collector.line, parse_error_text(csv_error(parser.get())));
        from += line.size();
    }
    if (csv_fini(parser.get(), on_field, on_record, &collector) != 0)
        return refuse(name, collector.field_line, "a quoted field never closes");

    CsvTable table;
    if (!collector.records.empty()) {
        table.header = std::move(collector.records.front());
        table.rows.assign(std::make_move_iterator(collector.records.begin() + 1),
            std::make_move_iterator(collector.records.end()));
    }
    return {std::move(table), {}};
}

} // namespace pingxi
