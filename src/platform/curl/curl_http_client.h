#pragma once

#include "platform/http_client.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace pingxi {

// The HTTP client over libcurl: GETs made one after another on a worker
// thread, certificates verified, each within its timeouts and body cap; what
// they bring is handed to their downloads by deliver(), between frames.
class CurlHttpClient final : public HttpClient {
public:
    struct Options {
        std::chrono::milliseconds connect_timeout{5000};
        std::chrono::milliseconds total_timeout{10000};
        std::size_t max_body_bytes = 4 << 20;
    };

    // Empty when a GET may go to this address, else why not: https, plain
    // http to this machine only, or a file (a local fixture).
    static std::string address_error(std::string_view address);

    explicit CurlHttpClient(Options options);
    // Finishes the GETs already asked for, each within its timeouts.
    ~CurlHttpClient() override;

    std::shared_ptr<const Download> get(const std::string& url) override;

    // Frame step 1: the downloads that ended since the last call are done.
    void deliver();

private:
    struct Job {
        std::string url;
        std::shared_ptr<Download> download;
    };

    void work();
    Download perform(const std::string& url);

    Options options_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::vector<std::pair<std::shared_ptr<Download>, Download>> finished_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace pingxi
