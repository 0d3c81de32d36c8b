/*
 * Runs GETs on one worker thread and hands their results to whichever thread calls deliver().
 * get() queues a job and returns its Download, work() performs the jobs in order without holding
 * the lock, and deliver() moves the finished outcomes into the Downloads that callers hold. The
 * mutex guards the queue, the finished list and the stop flag. A caller's Download is written only
 * in deliver(), so the thread that calls it can read the Download without a lock.
 */
#include "platform/curl/curl_http_client.h"

#include "platform/curl/body_sink.h"
#include "platform/curl/address_check.h"

#include <curl/curl.h>

#include <chrono>

namespace pingxi {

namespace {

std::int64_t seconds_now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

// Qualified, because this member hides the free function of the same name.
std::string CurlHttpClient::address_error(std::string_view address) { return pingxi::address_error(address, FileAddresses::allowed); }

CurlHttpClient::CurlHttpClient(Options options) : options_(options)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    worker_ = std::thread([this] { work(); });
}

CurlHttpClient::~CurlHttpClient()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so that the worker cannot test the flag, miss the change and then
        // sleep through the notification.
        stopping_ = true;
    }
    changed_.notify_all();
    // The worker still uses libcurl for the queued GETs, so it must end before the global cleanup.
    worker_.join();
    curl_global_cleanup();
}

std::shared_ptr<const Download> CurlHttpClient::get(const std::string& url)
{
    auto download = std::make_shared<Download>();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({url, download});
    }
    changed_.notify_one();
    return download;
}

void CurlHttpClient::deliver()
{
    std::vector<std::pair<std::shared_ptr<Download>, Download>> finished;
    {
        std::lock_guard lock(mutex_);
        finished.swap(finished_);
    }
    // The move also overwrites `done` with the outcome's false, which is why it is set to true
    // afterwards.
    for (auto& [download, outcome] : finished) {
        *download = std::move(outcome);
        download->done = true;
    }
}

void CurlHttpClient::work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Stopping alone does not end the loop: the jobs left in the queue are performed
            // first.
            if (queue_.empty())
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        Download outcome = perform(job.url);
        std::lock_guard lock(mutex_);
        finished_.emplace_back(std::move(job.download), std::move(outcome));
    }
}

Download CurlHttpClient::perform(const std::string& url)
{
    Download outcome;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        outcome.error = "libcurl cannot be started";
        return outcome;
    }
    BodySink sink{outcome.body, options_.max_body_bytes};
    char detail[CURL_ERROR_SIZE] = "";
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // No redirect may take the GET off to another scheme or host unchecked.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl must not use signals for its timeouts here, since they act on the whole process and
    // this is a worker thread.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connect_timeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.total_timeout.count()));
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.max_body_bytes));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, BodySink::take);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);

    const CURLcode code = curl_easy_perform(handle);
    outcome.received_at = seconds_now();
    // Checked before the general case, as a write refused by the sink would otherwise read as a
    // mere write error. The second test covers an answer whose size libcurl finds too large by
    // itself.
    if (sink.over || code == CURLE_FILESIZE_EXCEEDED) {
        outcome.error = "the answer is larger than " + std::to_string(options_.max_body_bytes) + " bytes";
    } else if (code != CURLE_OK) {
        outcome.error = curl_easy_strerror(code);
        if (detail[0])
            outcome.error += std::string(" (") + detail + ")";
    } else {
        // Redirects are not followed, so a 301 arrives here as a completed transfer and becomes
        // the error "HTTP 301".
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        // A file has no status; a web answer must be a success.
        if (status != 0 && (status < 200 || status >= 300))
            outcome.error = "HTTP " + std::to_string(status);
    }
    // A transfer can fail after part of the body came in; a failed download never shows that part.
    if (!outcome.error.empty())
        outcome.body.clear();
    return outcome;
}

} // namespace pingxi
