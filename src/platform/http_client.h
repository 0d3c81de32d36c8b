#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace pingxi {

// A GET that runs in the background. The frame loop sees it end: `done`
// turns true between frames (frame step 1), with `error` empty on success
// and `body` the answer's body.
struct Download {
    bool done = false;
    std::string error;
    std::string body;
    // When the answer came, in seconds since 1970 (UTC), for telling how
    // old the figures in it are.
    std::int64_t received_at = 0;
};

// The platform's HTTP client: GET a URL, wait until it is done, read the
// error text or the body.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual std::shared_ptr<const Download> get(const std::string& url) = 0;
};

} // namespace pingxi
