#pragma once

#include <httplib.h>

#include <cstddef>
#include <string>

namespace pingxi::tables {

// A request's line and headers as the HTTP library has read them, made into
// the request the API answers: the path decoded, the query's parameters, the
// headers. A head that two readers could take two ways (a header name that is
// no token, as with white space before its colon; a control character in a
// value; a body length given twice or beside a transfer coding; a coding
// other than chunked) is refused, as is a body declared over the limit.
class RequestHead {
public:
    RequestHead(std::string method, std::string target, httplib::Headers headers)
        : method_(std::move(method)), target_(std::move(target)), headers_(std::move(headers)) {}

    // 0 when taken into `request`, else the status to refuse it with. The
    // declared body length goes to `declared` (0 when none is given).
    int take(httplib::Request& request, std::size_t max_body, std::size_t& declared);

private:
    std::string method_;
    std::string target_;
    httplib::Headers headers_;
};

} // namespace pingxi::tables
