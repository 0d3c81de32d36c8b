#pragma once

#include "platform/http_client.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace pingxi {

// The HTTP client of the page, over the browser's fetch: each GET within
// its time and body cap, its outcome written into the download when the
// answer is in. The browser calls back between animation frames only, so a
// download turns done between frames, as the frame loop expects.
class FetchHttpClient final : public HttpClient {
public:
    FetchHttpClient(int timeout_ms, std::size_t max_body_bytes);
    ~FetchHttpClient() override;
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    // Empty when the page may send a GET to this address, else why not:
    // https, plain http to this machine, or the page's own origin.
    static std::string address_error(std::string_view address);

    std::shared_ptr<const Download> get(const std::string& url) override;

    // Called by the page when a GET ended: `error` empty on success.
    void finished(int id, const char* body, const char* error);

private:
    int timeout_ms_;
    std::size_t max_body_bytes_;
    int next_id_ = 1;
    std::map<int, std::shared_ptr<Download>> running_;
};

} // namespace pingxi
