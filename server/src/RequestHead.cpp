#include "RequestHead.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <string_view>

namespace pingxi::tables {

namespace {

bool token(std::string_view name)
{
    static constexpr std::string_view marks = "!#$%&'*+-.^_`|~";
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || marks.find(c) != marks.npos;
    });
}

bool field_value(std::string_view value)
{
    return std::none_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t') || byte == 0x7f;
    });
}

// A head that two readers could take two ways, which a proxy in front and
// this server might: a header name that is no token (white space before the
// colon), control characters in a value, a body length given twice or beside
// a transfer coding, a coding other than chunked, two Hosts.
bool unambiguous(const httplib::Headers& headers)
{
    for (const auto& [name, value] : headers)
        if (!token(name) || !field_value(value))
            return false;
    const auto lengths = headers.count("Content-Length");
    const auto codings = headers.count("Transfer-Encoding");
    if (lengths > 1 || codings > 1 || (lengths && codings) || headers.count("Host") > 1)
        return false;
    const auto coding = headers.find("Transfer-Encoding");
    return coding == headers.end() || strcasecmp(coding->second.c_str(), "chunked") == 0;
}

} // namespace

int RequestHead::take(httplib::Request& request, std::size_t max_body, std::size_t& declared)
{
    declared = 0;
    const auto query = target_.find('?');
    const std::string raw_path = target_.substr(0, query);
    if (raw_path.empty() || raw_path.front() != '/' || !unambiguous(headers_))
        return 400;
    const auto length = headers_.find("Content-Length");
    if (length != headers_.end()) {
        const auto& text = length->second;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), declared);
        if (error != std::errc() || end != text.data() + text.size() || text.empty())
            return 400;
        // Refused before a byte of the body is read.
        if (declared > max_body)
            return 413;
    }
    request.method = method_;
    request.target = target_;
    request.path = httplib::detail::decode_url(raw_path, false);
    if (query != std::string::npos)
        httplib::detail::parse_query_text(target_.substr(query + 1), request.params);
    request.headers = std::move(headers_);
    return 0;
}

} // namespace pingxi::tables
