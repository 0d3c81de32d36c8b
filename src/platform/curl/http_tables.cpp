#include "platform/curl/http_tables.h"

#include "platform/curl/body_sink.h"
#include "platform/curl/loopback.h"
#include "platform/log.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <utility>

namespace pingxi {

namespace {

using Json = nlohmann::ordered_json;

// A service's error text in a log line is cut to this.
constexpr std::size_t max_error_text = 200;

std::string encode(std::string_view part)
{
    char* escaped = curl_easy_escape(nullptr, part.data(), static_cast<int>(part.size()));
    if (!escaped)
        return {};
    std::string text(escaped);
    curl_free(escaped);
    return text;
}

std::string rows_target(std::string_view table) { return "/v1/tables/" + encode(table) + "/rows"; }

std::string rows_target(std::string_view table, std::string_view field, std::string_view value)
{
    return rows_target(table) + "?field=" + encode(field) + "&value=" + encode(value);
}

std::string dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string credentials(std::string_view name, std::string_view password)
{
    return dump(Json{{"name", name}, {"password", password}});
}

std::string text_field(const Json& object, const char* key)
{
    const auto found = object.is_object() ? object.find(key) : object.end();
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}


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
    long retry_after = -1;
};

std::string HttpTables::address_error(std::string_view address)
{
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), 0) != CURLUE_OK)
        return "not an address: " + std::string(address);
    char* scheme = nullptr;
    char* host = nullptr;
    curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(url.get(), CURLUPART_HOST, &host, 0);
    const std::string scheme_text = scheme ? scheme : "";
    const std::string host_text = host ? host : "";
    curl_free(scheme);
    curl_free(host);
    if (scheme_text == "https")
        return {};
    if (scheme_text != "http")
        return "the table service is reached over https (or http on this machine), not " + scheme_text;
    if (!is_loopback_host(host_text))
        return "plain http is only for a service on this machine; use https for " + host_text;
    return {};
}

HttpTables::HttpTables(Options options, Log& log) : RemoteTables(log), options_(std::move(options))
{
    while (options_.address.ends_with('/'))
        options_.address.pop_back();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    worker_ = std::thread([this] { work(); });
}

HttpTables::~HttpTables()
{
    {
        std::lock_guard lock(queue_mutex_);
        stopping_ = true;
    }
    queue_changed_.notify_all();
    worker_.join();
    curl_global_cleanup();
}

void HttpTables::get_table(std::string_view table)
{
    enqueue({QueryKind::get_table, std::string(table), "GET", rows_target(table), {}, {}});
}

void HttpTables::get_objects(std::string_view table, std::string_view field, std::string_view value)
{
    enqueue({QueryKind::get_objects, std::string(table), "GET", rows_target(table, field, value), {}, {}});
}

void HttpTables::create_object(std::string_view table, std::string_view record_json)
{
    enqueue({QueryKind::create_object, std::string(table), "POST", rows_target(table), std::string(record_json), {}});
}

void HttpTables::update_objects(std::string_view table, std::string_view field, std::string_view value,
    std::string_view record_json)
{
    enqueue({QueryKind::update_objects, std::string(table), "PUT", rows_target(table, field, value),
        std::string(record_json), {}});
}

void HttpTables::account_exists(std::string_view name)
{
    const std::string account = account_name(name);
    enqueue({QueryKind::account_exists, std::string(account_table), "GET", "/v1/accounts/" + encode(account), {},
        account});
}

void HttpTables::register_account(std::string_view name, std::string_view password)
{
    const std::string account = account_name(name);
    enqueue({QueryKind::register_account, std::string(account_table), "POST", "/v1/accounts",
        credentials(account, password), account});
}

void HttpTables::login(std::string_view name, std::string_view password)
{
    const std::string account = account_name(name);
    enqueue({QueryKind::login, std::string(account_table), "POST", "/v1/sessions", credentials(account, password),
        account});
}

bool HttpTables::busy() const
{
    std::lock_guard lock(queue_mutex_);
    return performing_ || !queue_.empty();
}

void HttpTables::enqueue(Call call)
{
    {
        std::lock_guard lock(queue_mutex_);
        queue_.push_back(std::move(call));
    }
    queue_changed_.notify_one();
}

void HttpTables::work()
{
    curl_ = curl_easy_init();
    for (;;) {
        Call call;
        {
            std::unique_lock lock(queue_mutex_);
            queue_changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                break;
            call = std::move(queue_.front());
            queue_.pop_front();
            performing_ = true;
        }
        // A new attempt ends the old session, whatever its outcome.
        if (call.kind == QueryKind::login)
            token_.clear();
        answer(call, perform(call));
        std::lock_guard lock(queue_mutex_);
        performing_ = false;
    }
    curl_easy_cleanup(static_cast<CURL*>(curl_));
    curl_ = nullptr;
}

HttpTables::Reply HttpTables::perform(const Call& call)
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

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connect_timeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.total_timeout.count()));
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
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(call.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);

    const CURLcode code = curl_easy_perform(curl);
    if (sink.over || code == CURLE_FILESIZE_EXCEEDED) {
        reply.error = "the answer is larger than " + std::to_string(options_.max_response_bytes) + " bytes";
    } else if (code != CURLE_OK) {
        reply.error = curl_easy_strerror(code);
        if (detail[0])
            reply.error += std::string(" (") + detail + ")";
    } else {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
        curl_header* retry = nullptr;
        if (curl_easy_header(curl, "Retry-After", 0, CURLH_HEADER, -1, &retry) == CURLHE_OK)
            reply.retry_after = std::strtol(retry->value, nullptr, 10);
    }
    // The handle must not keep pointers into this call's buffers.
    curl_easy_reset(curl);
    return reply;
}

void HttpTables::answer(const Call& call, const Reply& reply)
{
    if (!reply.error.empty()) {
        post_failure(call.kind, call.table, reply.error);
        return;
    }
    const Json body = Json::parse(reply.body, nullptr, false);
    const bool success = reply.status >= 200 && reply.status < 300;
    // The outcomes that the player may see are answers; the rest are failures.
    bool refused = false;
    switch (call.kind) {
    case QueryKind::register_account: refused = reply.status == 400 || reply.status == 409; break;
    case QueryKind::login: refused = reply.status == 400 || reply.status == 401 || reply.status == 429; break;
    default: break;
    }
    if (!success && !refused) {
        std::string error = "HTTP " + std::to_string(reply.status);
        if (const std::string why = text_field(body, "error"); !why.empty())
            error += ": " + why.substr(0, max_error_text);
        post_failure(call.kind, call.table, error);
        return;
    }

    Json outcome;
    switch (call.kind) {
    case QueryKind::get_table:
    case QueryKind::get_objects:
    case QueryKind::create_object:
    case QueryKind::update_objects:
        if (!body.is_array()) {
            post_failure(call.kind, call.table, "the answer is not a JSON array of rows");
            return;
        }
        post({call.kind, call.table, reply.body});
        return;
    case QueryKind::account_exists: {
        const auto exists = body.is_object() ? body.find("exists") : body.end();
        if (exists == body.end() || !exists->is_boolean()) {
            post_failure(call.kind, call.table, "the answer does not say whether the account exists");
            return;
        }
        outcome = Json{{"name", call.name}, {"exists", exists->get<bool>()}};
        break;
    }
    case QueryKind::register_account:
    case QueryKind::login: {
        const std::string token = text_field(body, "token");
        if (success && token.empty()) {
            post_failure(call.kind, call.table, "the answer carries no session");
            return;
        }
        const std::string name = text_field(body, "name");
        outcome = Json{{"name", name.empty() ? call.name : name},
            {call.kind == QueryKind::login ? "accepted" : "registered", success}};
        if (success)
            token_ = token;
        else if (const std::string why = text_field(body, "error"); !why.empty())
            outcome["error"] = why.substr(0, max_error_text);
        else
            outcome["error"] = "HTTP " + std::to_string(reply.status);
        if (reply.status == 429 && reply.retry_after >= 0)
            outcome["retry_after"] = reply.retry_after;
        break;
    }
    }
    post({call.kind, call.table, dump(outcome)});
}

} // namespace pingxi
