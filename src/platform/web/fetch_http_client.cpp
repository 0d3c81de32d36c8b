/*
 * Runs GETs through the browser's fetch and fills in the caller's Download when the outcome
 * arrives. get() files the download under a new id and passes the client's pointer and that id to
 * the script, which reports back through the exported pingxi_http_finished() and so to finished().
 * The page keeps a set of live clients, joined in the constructor and left in the destructor, and
 * the script looks there before it calls back. Until finished() lets go of it, the download is
 * shared by the caller and running_.
 */
#include "platform/web/fetch_http_client.h"

#include "platform/web/js_text.h"

#include <emscripten.h>

#include <chrono>

namespace pingxi {
namespace {

// A relative address is resolved against the page and so gets the page's own origin. Plain http to
// a 127.x host passes on whatever port, while to another host it passes only if scheme, host and
// port equal the page's. Even the empty answer is allocated, because take_js_text() frees what it
// is given.
EM_JS(char*, http_address_error, (const char* address), {
    let url;
    try {
        url = new URL(UTF8ToString(address), window.location.href);
    } catch (error) {
        return allocateUTF8("not an address: " + UTF8ToString(address));
    }
    const loopback = url.hostname === "localhost" || url.hostname === "[::1]" || /^127[.][0-9.]+$/.test(url.hostname);
    if (url.protocol === "https:" || (url.protocol === "http:" && (loopback || url.origin === window.location.origin)))
        return allocateUTF8("");
    return allocateUTF8(url.protocol + " is refused: https, or plain http to this machine or the page's own server");
});

// The timer is cleared only in done(), so the time limit covers the body as well as the headers. A
// redirect makes fetch reject, which ends in the catch like a network failure. The url is read
// before this function returns, so the caller's pointer need not outlive the call. max_bytes is a
// double so that it arrives as a plain script number.
EM_JS(void, http_start, (FetchHttpClient* client, int id, const char* url, int timeout_ms, double max_bytes), {
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), timeout_ms);
    const clients = Module.pingxiHttpClients || (Module.pingxiHttpClients = new Set());
    const done = (body, error) => {
        clearTimeout(timer);
        if (clients.has(client)) // else the client is gone
            Module.ccall("pingxi_http_finished", null, ["number", "number", "string", "string"], [client, id, body, error]);
    };
    fetch(new URL(UTF8ToString(url), window.location.href), {signal: abort.signal, credentials: "omit", cache: "no-store", redirect: "error"})
        .then((response) => {
            if (!response.ok)
                return done("", "HTTP " + response.status);
            return response.arrayBuffer().then((bytes) => {
                if (bytes.byteLength > max_bytes)
                    return done("", "the answer is larger than " + max_bytes + " bytes");
                done(new TextDecoder().decode(bytes), "");
            });
        })
        .catch((error) => done("", abort.signal.aborted ? "no answer within " + timeout_ms + " ms" : String(error)));
});

EM_JS(void, http_client_alive, (FetchHttpClient* client, int alive), {
    const clients = Module.pingxiHttpClients || (Module.pingxiHttpClients = new Set());
    if (alive)
        clients.add(client);
    else
        clients.delete(client);
});

std::int64_t seconds_now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

FetchHttpClient::FetchHttpClient(int timeout_ms, std::size_t max_body_bytes)
    : timeout_ms_(timeout_ms), max_body_bytes_(max_body_bytes)
{
    http_client_alive(this, 1);
}

FetchHttpClient::~FetchHttpClient() { http_client_alive(this, 0); }

std::string FetchHttpClient::address_error(std::string_view address)
{
    // The copy gives the view a terminating zero, and it lives until the whole expression is done.
    return take_js_text(http_address_error(std::string(address).c_str()));
}

std::shared_ptr<const Download> FetchHttpClient::get(const std::string& url)
{
    auto download = std::make_shared<Download>();
    const int id = next_id_++;
    // Filed before the start, so that finished() can find the id whenever the report comes.
    running_.emplace(id, download);
    http_start(this, id, url.c_str(), timeout_ms_, static_cast<double>(max_body_bytes_));
    return download;
}

void FetchHttpClient::finished(int id, const char* body, const char* error)
{
    const auto found = running_.find(id);
    // An id is erased with its first report, so a second one for the same GET changes nothing.
    if (found == running_.end())
        return;
    Download& download = *found->second;
    // The script's strings last only for this call, so they are copied. On failure the body is
    // left as it was.
    download.error = error ? error : "";
    if (download.error.empty())
        download.body = body ? body : "";
    // Stamped for failures too, in whole seconds since the epoch. done is set after the other
    // fields, so whoever sees it finds them filled in.
    download.received_at = seconds_now();
    download.done = true;
    running_.erase(found);
}

} // namespace pingxi

// The script calls this by name: extern "C" keeps the name unmangled, and EMSCRIPTEN_KEEPALIVE
// keeps the linker from dropping a function that no C++ calls.
extern "C" EMSCRIPTEN_KEEPALIVE void pingxi_http_finished(pingxi::FetchHttpClient* client, int id, const char* body, const char* error)
{
    client->finished(id, body, error);
}
