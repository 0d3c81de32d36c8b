#pragma once

#include <httplib.h>
#include <http_parser.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace pingxi::tables {

// Reads one HTTP/1.1 request at a time from the bytes of a connection, as
// they come. A head or body beyond its limit is refused as soon as it shows,
// not after it has all been received.
class RequestReader {
public:
    explicit RequestReader(std::size_t max_body);
    RequestReader(const RequestReader&) = delete;
    RequestReader& operator=(const RequestReader&) = delete;

    enum class State { partial, complete, refused };

    // Takes bytes up to the end of one request; `used` says how many, the
    // rest belonging to the next request on the connection.
    State feed(std::string_view bytes, std::size_t& used);
    // After `complete`: the request, and whether the connection may carry another.
    httplib::Request& request() { return request_; }
    bool keep_alive() const { return keep_alive_; }
    // After `refused`: the status to answer before closing.
    int refusal() const { return refusal_; }
    // True once a byte of the next request has been seen.
    bool started() const { return started_; }
    // True once, when the client waits for a go-ahead before its body.
    bool take_continue();
    // Ready for the next request on the connection.
    void reset();

private:
    static int on_message_begin(http_parser* parser);
    static int on_url(http_parser* parser, const char* at, std::size_t size);
    static int on_header_field(http_parser* parser, const char* at, std::size_t size);
    static int on_header_value(http_parser* parser, const char* at, std::size_t size);
    static int on_headers_complete(http_parser* parser);
    static int on_body(http_parser* parser, const char* at, std::size_t size);
    static int on_message_complete(http_parser* parser);
    void end_header();
    int refuse(int status);

    std::size_t max_body_;
    http_parser parser_;
    http_parser_settings settings_;
    httplib::Request request_;
    std::string target_;
    std::string field_;
    std::string value_;
    bool in_value_ = false;
    bool started_ = false;
    bool complete_ = false;
    bool keep_alive_ = false;
    bool wants_continue_ = false;
    int refusal_ = 0;
};

} // namespace pingxi::tables
