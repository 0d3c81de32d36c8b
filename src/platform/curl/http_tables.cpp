/*
 * Carries table requests to a service over HTTP with libcurl, one at a time on a worker thread.
 * send() queues a request on the caller's thread; work() takes the oldest, perform() exchanges it
 * for a Reply, and answer() posts either the decoded response or a failure. The queue and its two
 * flags are shared between threads and guarded by queue_mutex_. The curl handle, session token and
 * device cookie belong to the worker alone and so need no lock.
 */
#include "platform/curl/http_tables.h"

#include "platform/curl/body_sink.h"
#include "platform/curl/address_check.h"
#include "platform/log.h"
#include "platform/table_requests.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace pingxi {

namespace {

// libcurl keeps only a pointer to the list, so a HeaderList must outlive the transfer that uses
// it.
struct HeaderList {
    curl_slist* list = nullptr;
    void add(const std::string& line) { list = curl_slist_append(list, line.c_str()); }
    ~HeaderList() { curl_slist_free_all(list); }
};

} // namespace

struct HttpTables::Reply {
    long status = 0;
    std::string body;
    std::string error; // why no HTTP answer came; empty when one did
    // Stays -1 when the answer carried no Retry-After header.
    long retry_after = -1;
};

std::string HttpTables::address_error(std::string_view address) { return pingxi::address_error(address, FileAddresses::refused); }

HttpTables::HttpTables(Options options, Log& log) : TableServiceTables(log), options_(std::move(options))
{
    while (options_.address.ends_with('/'))
        options_.address.pop_back();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Started last: the worker reads options_ without a lock, so the address must be in its final
    // form by now.
    worker_ = std::thread([this] { work(); });
}

HttpTables::~HttpTables()
{
    {
        // Set under the lock, or the worker could test the flag, miss the change and then sleep
        // through the notification.
        std::lock_guard lock(queue_mutex_);
        stopping_ = true;
    }
    queue_changed_.notify_all();
    worker_.join();
    curl_global_cleanup();
}

bool HttpTables::busy() const
{
    std::lock_guard lock(queue_mutex_);
    // work() pops a request and sets performing_ under one lock, so a request in hand is never
    // missed here.
    return performing_ || !queue_.empty();
}

void HttpTables::send(TableRequest call)
{
    {
        std::lock_guard lock(queue_mutex_);
        queue_.push_back(std::move(call));
    }
    queue_changed_.notify_one();
}

void HttpTables::work()
{
    // One handle serves all requests, which lets libcurl reuse open connections. If it is null the
    // loop still runs, and perform() reports the failure for each request.
    curl_ = curl_easy_init();
    for (;;) {
        TableRequest call;
        {
            std::unique_lock lock(queue_mutex_);
            queue_changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // After the wait, an empty queue can only mean stopping. While requests remain they
            // are still carried out, even with stopping_ set.
            if (queue_.empty())
                break;
            call = std::move(queue_.front());
            queue_.pop_front();
            performing_ = true;
        }
        // A new attempt ends the old session, whatever its outcome.
        if (call.kind == QueryKind::login)
            token_.clear();
        // Runs without the lock, so that send() and busy() need not wait for the network.
        // performing_ falls only after the answer is posted.
        answer(call, perform(call));
        std::lock_guard lock(queue_mutex_);
        performing_ = false;
    }
    curl_easy_cleanup(static_cast<CURL*>(curl_));
    curl_ = nullptr;
}

HttpTables::Reply HttpTables::perform(const TableRequest& call)
{
    Reply reply;
    auto* curl = static_cast<CURL*>(curl_);
    if (!curl) {
        reply.error = "libcurl cannot be started";
        return reply;
    }
    const std::string url = options_.address + call.target;
    BodySink sink{reply.body, options_.max_response_bytes};
    char detail[CURL_ERROR_SIZE] = "";
    HeaderList headers;
    headers.add("Accept: application/json");
    if (!token_.empty())
        headers.add("Authorization: Bearer " + token_);
    // The service's device cookie, kept while the game runs: it lets this
    // device log in although strangers fail at the account.
    if (!device_cookie_.empty())
        headers.add("Cookie: " + device_cookie_);

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which does not suit a process with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connect_timeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.total_timeout.count()));
    // Refuses a body whose announced length is too large before reading it; the sink catches one
    // that grows past the cap unannounced.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.max_response_bytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, BodySink::take);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    if (!options_.ca_file.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, options_.ca_file.c_str());
    if (std::string_view(call.method) != "GET") {
        headers.add("Content-Type: application/json");
        headers.add("Expect:"); // no wait for a go-ahead before the body
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, call.method);
        // POSTFIELDS is not copied, so call.body must stay unchanged until the transfer ends. It
        // also implies POST, which CUSTOMREQUEST replaces with the request's own method.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(call.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);

    const CURLcode code = curl_easy_perform(curl);
    // Tested before the general case, since a transfer stopped by the sink would otherwise be
    // reported as a mere write error.
    if (sink.over || code == CURLE_FILESIZE_EXCEEDED) {
        reply.error = "the answer is larger than " + std::to_string(options_.max_response_bytes) + " bytes";
    } else if (code != CURLE_OK) {
        reply.error = curl_easy_strerror(code);
        if (detail[0])
            reply.error += std::string(" (") + detail + ")";
    } else {
        // An HTTP error status such as 503 also arrives here, because libcurl counts any complete
        // answer as success.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
        curl_header* retry = nullptr;
        // Index 0 is the first header of that name, and -1 picks the last response if there were
        // several.
        if (curl_easy_header(curl, "Retry-After", 0, CURLH_HEADER, -1, &retry) == CURLHE_OK)
            reply.retry_after = std::strtol(retry->value, nullptr, 10);
        curl_header* cookie = nullptr;
        if (curl_easy_header(curl, "Set-Cookie", 0, CURLH_HEADER, -1, &cookie) == CURLHE_OK) {
            // Its name and value; the attributes after them are the service's business.
            const std::string_view line = cookie->value;
            // "id=abc; Path=/" is kept as "id=abc"; without a semicolon the whole value is kept.
            device_cookie_ = std::string(line.substr(0, line.find(';')));
        }
    }
    // The handle must not keep pointers into this call's buffers.
    curl_easy_reset(curl);
    return reply;
}

void HttpTables::answer(const TableRequest& call, const Reply& reply)
{
    if (!reply.error.empty()) {
        post_failure(call.kind, call.table, reply.error);
        return;
    }
    TableAnswer answer = read_table_answer(call, reply.status, reply.body, reply.retry_after);
    if (answer.failed) {
        post_failure(call.kind, call.table, answer.failure);
        return;
    }
    // An answer without a token leaves the current session in place.
    if (!answer.session_token.empty())
        token_ = std::move(answer.session_token);
    post(std::move(answer.response));
}

} // namespace pingxi
