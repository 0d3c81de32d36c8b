/*
 * Turns the bytes of a connection into one httplib::Request by way of http_parser's callbacks.
 * feed runs the parser, whose static callbacks find their object through the parser's data pointer
 * and gather the target, headers and body in pieces, since any of these may be split between
 * calls. A callback that objects records an HTTP status, which feed reports as refused. A finished
 * message pauses the parser, and reset must be called before the next request is fed.
 */
#include "RequestReader.h"

#include <cctype>
#include <utility>

namespace pingxi::tables {

namespace {

constexpr std::size_t longest_target = 8 * 1024;

RequestReader& reader_of(http_parser* parser) { return *static_cast<RequestReader*>(parser->data); }

bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

RequestReader::RequestReader(std::size_t max_body) : max_body_(max_body)
{
    http_parser_settings_init(&settings_);
    settings_.on_message_begin = on_message_begin;
    settings_.on_url = on_url;
    settings_.on_header_field = on_header_field;
    settings_.on_header_value = on_header_value;
    settings_.on_headers_complete = on_headers_complete;
    settings_.on_body = on_body;
    settings_.on_message_complete = on_message_complete;
    reset();
}

void RequestReader::reset()
{
    http_parser_init(&parser_, HTTP_REQUEST);
    // The callbacks are static and reach this object only through this pointer. A copied reader
    // would still point at the original, which is why copying is deleted.
    parser_.data = this;
    request_ = httplib::Request();
    target_.clear();
    field_.clear();
    value_.clear();
    in_value_ = started_ = complete_ = keep_alive_ = wants_continue_ = false;
    refusal_ = 0;
}

RequestReader::State RequestReader::feed(std::string_view bytes, std::size_t& used)
{
    used = http_parser_execute(&parser_, &settings_, bytes.data(), bytes.size());
    // Checked before the parser's error, because on_message_complete pauses the parser and that
    // pause also shows up as an error code.
    if (complete_)
        return State::complete;
    const auto error = HTTP_PARSER_ERRNO(&parser_);
    // A status set by a callback, such as 413, is kept; only errors the parser found by itself are
    // mapped here.
    if (refusal_ == 0 && (error != HPE_OK || parser_.upgrade))
        refusal_ = error == HPE_HEADER_OVERFLOW ? 431 : 400;
    return refusal_ ? State::refused : State::partial;
}

bool RequestReader::take_continue() { return std::exchange(wants_continue_, false); }

// Returns -1 so that callbacks can return it directly and stop the parser. In on_headers_complete
// a 1 would not be an error but would mean that no body follows.
int RequestReader::refuse(int status)
{
    refusal_ = status;
    return -1;
}

int RequestReader::on_message_begin(http_parser* parser)
{
    reader_of(parser).started_ = true;
    return 0;
}

int RequestReader::on_url(http_parser* parser, const char* at, std::size_t size)
{
    auto& self = reader_of(parser);
    // The target may arrive in parts, so the sum counts: 8000 bytes held and 200 more make 8200,
    // over the limit of 8192.
    if (self.target_.size() + size > longest_target)
        return self.refuse(414);
    self.target_.append(at, size);
    return 0;
}

void RequestReader::end_header()
{
    // The field is empty when no header came before, as in a request without headers.
    if (!field_.empty())
        request_.headers.emplace(std::move(field_), std::move(value_));
    field_.clear();
    value_.clear();
    in_value_ = false;
}

int RequestReader::on_header_field(http_parser* parser, const char* at, std::size_t size)
{
    auto& self = reader_of(parser);
    // A name after a value means that the previous header is finished. Without this check, a name
    // split over two calls could not be told from a new header.
    if (self.in_value_)
        self.end_header();
    self.field_.append(at, size);
    return 0;
}

int RequestReader::on_header_value(http_parser* parser, const char* at, std::size_t size)
{
    auto& self = reader_of(parser);
    self.in_value_ = true;
    self.value_.append(at, size);
    return 0;
}

int RequestReader::on_headers_complete(http_parser* parser)
{
    auto& self = reader_of(parser);
    // No further name follows the last header, so it is stored here, before the lookup of Expect
    // below.
    self.end_header();
    if (parser->http_major != 1)
        return self.refuse(505);
    // A declared body that cannot fit is refused before a byte of it is read.
    if ((parser->flags & F_CONTENTLENGTH) && parser->content_length > self.max_body_)
        return self.refuse(413);
    http_parser_url url;
    http_parser_url_init(&url);
    if (http_parser_parse_url(self.target_.data(), self.target_.size(), 0, &url) != 0 || !(url.field_set & (1 << UF_PATH)))
        return self.refuse(400);
    auto& request = self.request_;
    request.method = http_method_str(static_cast<http_method>(parser->method));
    request.target = self.target_;
    // The target is split before it is decoded, so an encoded %3F stays in the path and does not
    // start the query. The false keeps a plus sign as it is.
    request.path = httplib::detail::decode_url(
        self.target_.substr(url.field_data[UF_PATH].off, url.field_data[UF_PATH].len), false);
    if (url.field_set & (1 << UF_QUERY))
        httplib::detail::parse_query_text(
            self.target_.substr(url.field_data[UF_QUERY].off, url.field_data[UF_QUERY].len), request.params);
    const auto expect = request.headers.find("Expect");
    self.wants_continue_ = expect != request.headers.end() && equal_ignoring_case(expect->second, "100-continue");
    return 0;
}

int RequestReader::on_body(http_parser* parser, const char* at, std::size_t size)
{
    auto& self = reader_of(parser);
    // A chunked body has no length up front; it is stopped where it outgrows the limit.
    if (self.request_.body.size() + size > self.max_body_)
        return self.refuse(413);
    self.request_.body.append(at, size);
    return 0;
}

int RequestReader::on_message_complete(http_parser* parser)
{
    auto& self = reader_of(parser);
    self.complete_ = true;
    self.keep_alive_ = http_should_keep_alive(parser) != 0;
    // The next request's bytes wait for the next round.
    http_parser_pause(parser, 1);
    return 0;
}

} // namespace pingxi::tables
