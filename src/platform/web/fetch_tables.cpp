/*
 * Queues table requests and sends them through the browser's fetch, one at a time. A request given
 * to send() starts at once when the queue is idle; otherwise it waits. The script reports the end
 * of a fetch through pingxi_fetch_finished() to finished(), which posts the outcome and starts the
 * next request. The front request stays queued until then, and Module.pingxiFetch records which
 * backend is waiting for the answer.
 */
#include "platform/web/fetch_tables.h"

#include <emscripten.h>

#include <utility>

namespace pingxi {
namespace {

// One request; its end calls pingxi_fetch_finished with the backend.
EM_JS(void, fetch_start, (FetchTables* backend, const char* url, const char* method, const char* body, const char* token, int timeout_ms), {
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), timeout_ms);
    Module.pingxiFetch = {backend: backend, abort: abort};
    const headers = {"Accept": "application/json"};
    const sent = UTF8ToString(body);
    const session = UTF8ToString(token);
    if (session)
        headers["Authorization"] = "Bearer " + session;
    const method_name = UTF8ToString(method);
    const options = {method: method_name, headers: headers, signal: abort.signal, credentials: "omit", cache: "no-store"};
    if (method_name !== "GET") {
        // fetch() rejects a GET that carries a body, so only the other methods get one.
        headers["Content-Type"] = "application/json";
        options.body = sent;
    }
    const done = (status, text, error, retry_after) => {
        clearTimeout(timer);
        if (!Module.pingxiFetch || Module.pingxiFetch.abort !== abort)
            return; // the backend is gone
        Module.pingxiFetch = null;
        Module.ccall("pingxi_fetch_finished", null, ["number", "number", "string", "string", "number"],
            [backend, status, text, error, retry_after]);
    };
    fetch(UTF8ToString(url), options)
        .then((response) => response.text().then((text) => {
            const retry = response.headers.get("Retry-After");
            done(response.status, text, "", retry === null ? -1 : parseInt(retry, 10));
        }))
        .catch((error) => done(0, "", abort.signal.aborted ? "no answer within " + timeout_ms + " ms" : String(error), -1));
});

EM_JS(void, fetch_abort, (FetchTables* backend), {
    if (Module.pingxiFetch && Module.pingxiFetch.backend === backend) {
        const abort = Module.pingxiFetch.abort;
        // Cleared before the abort, so that done() finds no matching record when the fetch rejects
        // and does not call into a destroyed backend.
        Module.pingxiFetch = null;
        abort.abort();
    }
});

} // namespace

FetchTables::FetchTables(std::string address, int timeout_ms, Log& log)
    : TableServiceTables(log), address_(std::move(address)), timeout_ms_(timeout_ms)
{
    // The target is appended as it stands, so trailing slashes go first; an address of "/" becomes
    // empty and the URL is then the target alone.
    while (address_.ends_with('/'))
        address_.pop_back();
}

FetchTables::~FetchTables() { fetch_abort(this); }

void FetchTables::send(TableRequest request)
{
    queue_.push_back(std::move(request));
    if (!in_flight_)
        send_next();
}

void FetchTables::send_next()
{
    if (queue_.empty())
        return;
    // The reference stays good during the call because the request leaves the queue only in
    // finished().
    const TableRequest& request = queue_.front();
    // A new attempt ends the old session, whatever its outcome.
    if (request.kind == QueryKind::login)
        token_.clear();
    in_flight_ = true;
    const std::string url = address_ + request.target;
    // These pointers need to last only for the call: the script turns them into its own strings
    // before it returns.
    fetch_start(this, url.c_str(), request.method, request.body.c_str(), token_.c_str(), timeout_ms_);
}

void FetchTables::finished(int status, const char* body, const char* error, long retry_after)
{
    // Taken out before the pop, because the request is still needed to read the answer or to name
    // the failure.
    const TableRequest request = std::move(queue_.front());
    queue_.pop_front();
    in_flight_ = false;
    if (error && *error) {
        post_failure(request.kind, request.table, error);
    } else {
        TableAnswer answer = read_table_answer(request, status, body ? body : "", retry_after);
        if (answer.failed) {
            post_failure(request.kind, request.table, answer.failure);
        } else {
            // An answer without a token leaves the current session as it is.
            if (!answer.session_token.empty())
                token_ = std::move(answer.session_token);
            post(std::move(answer.response));
        }
    }
    send_next();
}

} // namespace pingxi

extern "C" EMSCRIPTEN_KEEPALIVE void pingxi_fetch_finished(pingxi::FetchTables* backend, int status, const char* body,
    const char* error, long retry_after)
{
    backend->finished(status, body, error, retry_after);
}
