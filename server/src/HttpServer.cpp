/*
 * Runs libmicrohttpd as the HTTP or HTTPS front and hands complete requests to one handler as
 * httplib requests. Its callbacks create an Exchange at the request line, fill in headers and
 * body, queue the answer and free the Exchange at the end. Requests judged slow are suspended,
 * worked off by separate threads and then resumed, so that the network loops keep turning. The
 * thread inside run sweeps for requests that arrive too slowly. reading_mutex_ settles who may
 * answer a request still being read, mutex_ guards the slow queue and the stop signal. Call bind
 * before run; run returns after stop.
 */
#include "HttpServer.h"

#include "LogText.h"
#include "Metrics.h"
#include "RequestHead.h"

#include "platform/log.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace pingxi::tables {

namespace {

// Deadlines are looked at this often, so a late request may outlive its time by about this much.
constexpr auto sweep_interval = std::chrono::milliseconds(100);
// A refused client's unread body is read and dropped for this long, so that
// closing on it does not reset the connection before the answer is read.
constexpr auto drain_time = std::chrono::seconds(1);
// Room in each connection's memory for the request line and headers, and for the body as it is read.
constexpr std::size_t connection_memory = 32 * 1024;

const char* error_text(int status)
{
    switch (status) {
    case 400: return "bad request";
    case 408: return "request timed out";
    case 413: return "request body too large";
    case 500: return "internal error";
    case 503: return "busy, try again";
    default: return "request refused";
    }
}

// Used for answers sent through the library and, by way of wire_answer, for those written straight
// to the socket, so both look the same to a client.
httplib::Response error_response(int status)
{
    httplib::Response response;
    response.status = status;
    response.set_content(std::string(R"({"error":")") + error_text(status) + "\"}", "application/json");
    if (status == 503)
        response.set_header("Retry-After", "1");
    return response;
}

// An error answer as it goes on the wire, for the few written to the socket directly.
std::string wire_answer(int status)
{
    // Nothing adds framing to these bytes later, so Content-Length and Connection: close are
    // written out here; the headers of error_response, such as Retry-After on a 503, come along.
    const httplib::Response response = error_response(status);
    const char* reason = MHD_get_reason_phrase_for(static_cast<unsigned>(status));
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + (reason ? reason : "") + "\r\n";
    for (const auto& [name, value] : response.headers)
        text += name + ": " + value + "\r\n";
    return text + "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n" + response.body;
}

// The port is left out, so all connections of one client share one text, which the slow queue uses
// as its key. A null address or another family gives empty text.
std::string address_of(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = "";
    if (address && address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    else if (address && address->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    return text;
}

// As many connections as the process may keep open, less room for the
// store's connections and files.
unsigned connection_limit(std::size_t threads)
{
    // Raises the soft limit to the hard one, then reads it again, because setrlimit may fail. With
    // 4 threads 80 files are reserved: a limit of 1024 allows 944 connections, while a limit of 90
    // falls back to the floor of 16. An unlimited value is cut to 100000 before the subtraction.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
    const std::size_t reserved = 64 + 4 * threads;
    const std::size_t open = static_cast<std::size_t>(std::min<rlim_t>(files.rlim_cur, 100000));
    return static_cast<unsigned>(open > reserved + 16 ? open - reserved : 16);
}

// libmicrohttpd takes timeouts in whole seconds, and zero would mean no timeout. So 1500 ms
// becomes 2, and anything shorter than a second becomes 1.
unsigned whole_seconds(HttpServer::Clock::duration duration)
{
    return static_cast<unsigned>(std::max<long long>(1, std::chrono::ceil<std::chrono::seconds>(duration).count()));
}

} // namespace

// The state of one request from its first line to its end. libmicrohttpd carries the owning
// pointer between the callbacks; reading_ and slow_jobs_ hold plain pointers to it, which must be
// gone before request_ends frees it.
struct HttpServer::Exchange {
    // The usual path is reading, working, answered. A refusal written straight to the socket goes
    // from reading to draining, and the sweep moves a late reading or draining request to cut,
    // after which the access handler closes the connection.
    enum class Phase { reading, working, answered, draining, cut };

    MHD_Connection* connection = nullptr;
    // Stays -1 when the library gives no socket; refusals then go through the library.
    int fd = -1;
    bool tls = false;
    std::string target;
    httplib::Request request;
    Clock::time_point began;
    // First the end of the reading time; a refusal moves it to the end of the drain time, so the
    // same sweep ends both.
    Clock::time_point deadline;
    Phase phase = Phase::reading;
    bool headers_taken = false;
    // A refusal found while reading, answered once the access handler may answer.
    int refusal = 0;
    // Bytes this request has added to buffered_. Whatever is counted here is given back by
    // release_budget, so the two must change together.
    std::size_t budget = 0;
    // A slow request's answer, made off the loop.
    bool slow = false;
    // Set by a slow thread before it resumes the connection; until then the access handler must
    // not send the response.
    bool slow_done = false;
    httplib::Response response;
};

HttpServer::HttpServer(const Limits& limits, Handler handler, IsSlow is_slow, Log& log, Metrics& metrics,
    const std::string& tls_certificate, const std::string& tls_key)
    : limits_(limits)
    , handler_(std::move(handler))
    , is_slow_(std::move(is_slow))
    , log_(log)
    , metrics_(metrics)
{
    // An empty certificate path leaves certificate_ null, which the rest of the class takes as
    // plain HTTP.
    if (!tls_certificate.empty()) {
        certificate_ = std::make_unique<TlsCertificate>(tls_certificate, tls_key);
        certificate_->make_current();
    }
}

// After a full run both are already cleared; this serves a server that was bound but not run, or
// whose run ended by an exception.
HttpServer::~HttpServer()
{
    if (daemon_)
        MHD_stop_daemon(daemon_);
    if (listener_ >= 0)
        ::close(listener_);
}

// Listens on the first address the name resolves to and returns the port in use. With port 0 the
// system picks one, which is why the port is read back from the socket.
int HttpServer::bind(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        throw std::runtime_error("cannot listen on " + host + ":" + service + ": unknown address");
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
    listener_ = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (listener_ < 0 || ::bind(listener_, found->ai_addr, found->ai_addrlen) != 0 || ::listen(listener_, SOMAXCONN) != 0)
        throw std::runtime_error("cannot listen on " + host + ":" + service + ": " + std::strerror(errno));
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &size);
    return ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                             : reinterpret_cast<sockaddr_in&>(bound).sin_port);
}

// Only asks: run wakes up, finishes the requests begun and returns on its own thread.
void HttpServer::stop()
{
    std::lock_guard lock(mutex_);
    stop_requested_ = true;
    changed_.notify_all();
}

void HttpServer::reload_certificate()
{
    if (certificate_)
        certificate_->reload();
}

// Blocks until stop is called. The order of the end matters: close the listener, wait for open
// requests, let the slow threads finish, and only then stop the daemon.
void HttpServer::run()
{
    // Without MHD_ALLOW_SUSPEND_RESUME the slow queue could not suspend connections.
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
    if (certificate_)
        flags |= MHD_USE_TLS;
    using Logger = void (*)(void*, const char*, va_list);
    // Captures nothing, so that it converts to a C function pointer; the server comes in as the
    // first argument. Messages are cut to 511 characters.
    const Logger logger = [](void* self, const char* format, va_list arguments) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        std::string line = text;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // The reader's refusals are logged once, by their status; its notes on
        // single connections (a connection closed after a refusal logged here
        // is an "internal error" to it) would only repeat them.
        static constexpr std::string_view refused = "HTTP response code is ";
        // Keeps just the three digits after the phrase: "HTTP response code is 431" is logged as
        // 431.
        if (const auto at = line.find(refused); at != std::string::npos && line.starts_with("Error processing request"))
            return static_cast<HttpServer*>(self)->log_.info("request refused -> " + line.substr(at + refused.size(), 3));
        static constexpr std::string_view chatter[] = {"Failed to parse", "Too large value", "Received HTTP/1.1 request without",
            "Application reported internal error",
            "Connection was closed by remote side", "Socket disconnected", "Failed to receive data", "Failed to send data",
            "Error: received handshake message out of context", "Error: unexpected TLS packet", "Error in TLS handshake",
            "Failed to start the TLS handshake", "TLS handshake"};
        for (const auto noise : chatter)
            if (line.find(noise) != std::string::npos)
                return;
        static_cast<HttpServer*>(self)->log_.info("http: " + log_text(line));
    };
    std::vector<MHD_OptionItem> options{
        {MHD_OPTION_EXTERNAL_LOGGER, reinterpret_cast<intptr_t>(logger), this},
        {MHD_OPTION_LISTEN_SOCKET, listener_, nullptr},
        {MHD_OPTION_THREAD_POOL_SIZE, static_cast<intptr_t>(limits_.threads), nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, connection_limit(limits_.threads), nullptr},
        {MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<intptr_t>(limits_.connections_per_address), nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(connection_memory), nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, whole_seconds(limits_.read_timeout), nullptr},
        // The strictest reading HTTP allows a server: refuses the forms a
        // lenient reader would take another way than a proxy in front (white
        // space before a header's colon, obs-fold, bare LF line ends, white
        // space in the target, Content-Length beside Transfer-Encoding).
        {MHD_OPTION_CLIENT_DISCIPLINE_LVL, 1, nullptr},
        {MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&HttpServer::request_begins), this},
        {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&HttpServer::request_ends), this},
        {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&HttpServer::connection_changes), this},
    };
    if (certificate_) {
        options.push_back({MHD_OPTION_HTTPS_PRIORITIES, 0,
            const_cast<char*>("NORMAL:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2")});
        options.push_back({MHD_OPTION_HTTPS_CERT_CALLBACK, 0, reinterpret_cast<void*>(TlsCertificate::retrieve_function())});
    }
    options.push_back({MHD_OPTION_END, 0, nullptr});

    // Started before the daemon, so that the first slow request already finds a thread waiting.
    for (std::size_t i = 0; i < limits_.slow_threads; ++i)
        slow_threads_.emplace_back([this] { work_slow(); });
    daemon_ = MHD_start_daemon(flags, 0, nullptr, nullptr, &HttpServer::answer, this,
        MHD_OPTION_ARRAY, options.data(), MHD_OPTION_END);
    // The slow threads must be joined before the exception leaves: they use this object, and
    // destroying a thread that is still joinable ends the process.
    if (!daemon_) {
        {
            std::lock_guard lock(mutex_);
            slow_quit_ = true;
        }
        slow_ready_.notify_all();
        for (auto& thread : slow_threads_)
            thread.join();
        slow_threads_.clear();
        throw std::runtime_error("the HTTP server cannot start");
    }

    {
        std::unique_lock lock(mutex_);
        while (!stop_requested_) {
            changed_.wait_for(lock, sweep_interval);
            // The sweep runs without mutex_, so that stop and the slow queue do not wait for it;
            // stop_requested_ is read again under the lock.
            lock.unlock();
            cut_late_requests();
            lock.lock();
        }
    }
    // No new connections; the requests begun are answered, for as long as a
    // client may take to send the rest and read the answer.
    const MHD_socket quiet = MHD_quiesce_daemon(daemon_);
    // A quiesced daemon hands its listening socket back to the caller. Setting listener_ to -1
    // keeps the destructor from closing that number a second time, when it may belong to another
    // file.
    if (quiet != MHD_INVALID_SOCKET) {
        ::close(quiet);
        listener_ = -1;
    }
    {
        std::unique_lock lock(mutex_);
        // Ends early once no request is open, and otherwise gives up after both timeouts, so a
        // stalled client cannot hold the stop for good. The slow threads are told to quit only
        // after this wait.
        changed_.wait_for(lock, limits_.read_timeout + limits_.write_timeout, [this] { return in_flight_ == 0; });
        slow_quit_ = true;
    }
    slow_ready_.notify_all();
    // Before the daemon stops: these threads still resume connections on it, and libmicrohttpd
    // does not allow a stop while connections are suspended.
    for (auto& thread : slow_threads_)
        thread.join();
    slow_threads_.clear();
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
}

// Called when the request line is in. The pointer returned here is what answer and request_ends
// later get through exchange_pointer; ownership passes to the library until request_ends takes it
// back.
void* HttpServer::request_begins(void* self_pointer, const char* target, MHD_Connection* connection)
{
    auto& self = *static_cast<HttpServer*>(self_pointer);
    auto exchange = std::make_unique<Exchange>();
    exchange->connection = connection;
    exchange->target = target ? target : "";
    if (const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD))
        exchange->fd = info->connect_fd;
    exchange->tls = self.certificate_ != nullptr;
    if (const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS))
        exchange->request.remote_addr = address_of(info->client_addr);
    // The request's time runs from its first line to its last byte.
    exchange->began = Clock::now();
    exchange->deadline = exchange->began + self.limits_.read_timeout;
    MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, whole_seconds(self.limits_.read_timeout));
    // Matched by the decrement in request_ends; run waits for this count to reach zero when it
    // stops.
    ++self.in_flight_;
    std::lock_guard lock(self.reading_mutex_);
    self.reading_.insert(exchange.get());
    return exchange.release();
}

void HttpServer::request_ends(void* self_pointer, MHD_Connection*, void** exchange_pointer, MHD_RequestTerminationCode)
{
    auto& self = *static_cast<HttpServer*>(self_pointer);
    std::unique_ptr<Exchange> exchange(static_cast<Exchange*>(*exchange_pointer));
    *exchange_pointer = nullptr;
    if (!exchange)
        return;
    {
        // The pointer has to leave the set before the Exchange is freed, or the sweep would follow
        // a dangling one. If it was taken out earlier, erase does nothing.
        std::lock_guard lock(self.reading_mutex_);
        self.reading_.erase(exchange.get());
    }
    self.release_budget(*exchange);
    // Only a stopping server waits for the last request to end; under the
    // lock, so that it cannot miss this between its look and its wait.
    if (--self.in_flight_ == 0 && self.stop_requested_) {
        std::lock_guard lock(self.mutex_);
        self.changed_.notify_all();
    }
}

void HttpServer::connection_changes(void* self_pointer, MHD_Connection*, void**, MHD_ConnectionNotificationCode how)
{
    auto& self = *static_cast<HttpServer*>(self_pointer);
    if (how == MHD_CONNECTION_NOTIFY_STARTED)
        self.metrics_.connection_opened();
    else
        self.metrics_.connection_closed();
}

// libmicrohttpd calls this several times for one request: once with the headers, then for each
// piece of body, then with an upload size of 0 at the end, and again after a resume. The Exchange
// tells which call this is. Returning MHD_NO closes the connection.
MHD_Result HttpServer::answer(void* self_pointer, MHD_Connection*, const char*, const char* method, const char*,
    const char* upload, std::size_t* upload_size, void** exchange_pointer)
{
    auto& self = *static_cast<HttpServer*>(self_pointer);
    auto& exchange = *static_cast<Exchange*>(*exchange_pointer);
    if (exchange.phase == Exchange::Phase::cut)
        return MHD_NO;
    if (exchange.phase == Exchange::Phase::draining) {
        // The answer is out; the body is dropped until it ends, then the connection closes.
        const bool more = *upload_size > 0;
        *upload_size = 0;
        return more ? MHD_YES : MHD_NO;
    }
    if (!exchange.headers_taken) {
        exchange.request.method = method;
        exchange.headers_taken = true;
        if (!self.take_headers(exchange))
            return self.refuse(exchange, exchange.refusal);
        // On to the body; a client that waits for a go-ahead gets it now.
        return MHD_YES;
    }
    if (*upload_size > 0) {
        const std::size_t size = *upload_size;
        *upload_size = 0;
        // Setting the upload size to 0 above tells the library that the whole piece was consumed;
        // what is left over would be offered again.
        if (!self.take_body(exchange, upload, size))
            return self.refuse(exchange, exchange.refusal);
        return MHD_YES;
    }
    // Reached again after a slow thread has resumed the connection. The request left reading_
    // before it was queued, so the sweep cannot cut it meanwhile.
    if (exchange.slow) {
        if (!exchange.slow_done)
            return MHD_YES;
        return self.send(exchange, exchange.response);
    }
    {
        // The sweep holds the same lock, so it either has cut the request before this point or no
        // longer finds it. A request that was answered with 408 therefore does not reach the
        // handler.
        std::lock_guard lock(self.reading_mutex_);
        if (exchange.phase == Exchange::Phase::cut)
            return MHD_NO;
        self.reading_.erase(&exchange);
        exchange.phase = Exchange::Phase::working;
    }
    return self.respond(exchange);
}

// On success exchange.request is filled and the declared body size is reserved; on failure
// exchange.refusal holds the status to send.
bool HttpServer::take_headers(Exchange& exchange)
{
    httplib::Headers headers;
    // The headers go into a multimap, so repeated ones are kept for RequestHead to judge.
    MHD_get_connection_values(exchange.connection, MHD_HEADER_KIND,
        [](void* into, MHD_ValueKind, const char* name, const char* value) {
            static_cast<httplib::Headers*>(into)->emplace(name, value ? value : "");
            return MHD_YES;
        },
        &headers);
    std::size_t declared = 0;
    exchange.refusal = RequestHead(exchange.request.method, exchange.target, std::move(headers))
                           .take(exchange.request, limits_.max_body, declared);
    if (exchange.refusal != 0)
        return false;
    // A declared body is counted against the budget before a byte of it is read.
    if (declared > 0 && buffered_.fetch_add(declared) + declared > limits_.body_budget) {
        // The addition comes first and is taken back on refusal, so two loops cannot both claim
        // the last room. With a budget of 100 and 80 in use, a body of 30 makes 110, is refused,
        // and the count returns to 80.
        buffered_ -= declared;
        exchange.refusal = 503;
        return false;
    }
    // Set after the check has passed; set earlier, the release that follows a refusal would give
    // the same bytes back twice.
    exchange.budget = declared;
    exchange.request.body.reserve(declared);
    return true;
}

bool HttpServer::take_body(Exchange& exchange, const char* bytes, std::size_t size)
{
    auto& body = exchange.request.body;
    // A chunked body has no length up front; it is stopped where it outgrows a limit.
    if (body.size() + size > limits_.max_body) {
        exchange.refusal = 413;
        return false;
    }
    // A body within its declared length is already paid for and skips this. A chunked one starts
    // at 0: a first piece of 10 bytes adds 10, the next of 5 adds 5.
    if (body.size() + size > exchange.budget) {
        const std::size_t more = body.size() + size - exchange.budget;
        if (buffered_.fetch_add(more) + more > limits_.body_budget) {
            buffered_ -= more;
            exchange.refusal = 503;
            return false;
        }
        exchange.budget += more;
    }
    body.append(bytes, size);
    return true;
}

// May be called more than once for a request, as refuse, send and request_ends do: after the first
// call the budget is 0 and the body empty.
void HttpServer::release_budget(Exchange& exchange)
{
    buffered_ -= exchange.budget;
    exchange.budget = 0;
    // The memory goes back now, not when the connection ends.
    std::string().swap(exchange.request.body);
}

// Slow requests go to the queue, the others run here on the network loop and hold up its other
// connections until the handler returns.
MHD_Result HttpServer::respond(Exchange& exchange)
{
    if (is_slow_ && is_slow_(exchange.request)) {
        if (!queue_slow(exchange)) {
            metrics_.hash_queue_full();
            return send(exchange, error_response(503));
        }
        // No answer is queued yet; the connection stays suspended until work_slow resumes it.
        return MHD_YES;
    }
    httplib::Response response;
    // An exception must not travel up through the C library that called us, so it becomes a 500
    // here.
    try {
        handler_(exchange.request, response);
    } catch (const std::exception& failure) {
        log_.error(log_text(exchange.request.method + " " + exchange.request.path) + " failed: " + failure.what());
        response = error_response(500);
    }
    return send(exchange, response);
}

// Ends a request that is still being read. Over plain HTTP the answer is written to the socket at
// once and the rest is drained; otherwise it is queued in the library.
MHD_Result HttpServer::refuse(Exchange& exchange, int status)
{
    log_.info(log_text(exchange.request.remote_addr + ": " + exchange.request.method + " " + exchange.target) + " -> "
        + std::to_string(status) + " " + error_text(status));
    release_budget(exchange);
    // Held while answering, so that the sweep cannot write a 408 to the same socket at the same
    // time.
    std::lock_guard lock(reading_mutex_);
    if (exchange.phase == Exchange::Phase::cut)
        return MHD_NO;
    // Over TLS the bytes must be encrypted by the library, so nothing may be written to the socket
    // directly.
    if (exchange.tls || exchange.fd < 0) {
        // Through the library, which closes the connection after it.
        reading_.erase(&exchange);
        exchange.phase = Exchange::Phase::working;
        return send(exchange, error_response(status));
    }
    // The answer goes out at once, the sending side is shut, and what the
    // client still sends is read and dropped for a moment: closing on unread
    // bytes would reset the connection before the client has read the answer.
    const std::string answer = wire_answer(status);
    // MSG_DONTWAIT keeps a full socket from blocking the loop while the lock is held; MSG_NOSIGNAL
    // turns a closed peer into an error instead of a signal that ends the process.
    [[maybe_unused]] const auto sent = ::send(exchange.fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(exchange.fd, SHUT_WR);
    exchange.phase = Exchange::Phase::draining;
    // The Exchange stays in reading_, so the sweep shuts the socket if the client is still sending
    // at this time.
    exchange.deadline = Clock::now() + drain_time;
    // Counted here because this path does not go through send, which counts the other answers.
    metrics_.request(exchange.request.method, exchange.request.path, status,
        std::chrono::duration<double>(Clock::now() - exchange.began).count());
    return MHD_YES;
}

// Queues the finished answer on the connection. The request's body is freed first, so the handler
// must be done with it.
MHD_Result HttpServer::send(Exchange& exchange, const httplib::Response& response)
{
    exchange.phase = Exchange::Phase::answered;
    release_budget(exchange);
    // The library makes its own copy, since the response may be a local of the caller and be gone
    // before the last byte is sent.
    MHD_Response* answer = MHD_create_response_from_buffer(response.body.size(),
        const_cast<char*>(response.body.data()), MHD_RESPMEM_MUST_COPY);
    if (!answer)
        return MHD_NO;
    for (const auto& [name, value] : response.headers)
        MHD_add_response_header(answer, name.c_str(), value.c_str());
    // Tells a client with a kept-alive connection not to begin another request on a server that is
    // stopping.
    if (stop_requested_)
        MHD_add_response_header(answer, MHD_HTTP_HEADER_CONNECTION, "close");
    // A client that stops reading the answer is cut off after the write timeout.
    MHD_set_connection_option(exchange.connection, MHD_CONNECTION_OPTION_TIMEOUT, whole_seconds(limits_.write_timeout));
    // A handler that set no status leaves a value that is not positive; that is sent as a 500.
    const int status = response.status > 0 ? response.status : 500;
    const MHD_Result queued = MHD_queue_response(exchange.connection, static_cast<unsigned>(status), answer);
    // Drops only our reference; a queued answer is kept alive by the library until it is sent.
    MHD_destroy_response(answer);
    // Measured from the request line, so the time spent reading the request and waiting in the
    // slow queue is included.
    const double seconds = std::chrono::duration<double>(Clock::now() - exchange.began).count();
    metrics_.request(exchange.request.method, exchange.request.path, status, seconds);
    return queued;
}

// False means that the queue, or this address's share of it, is full, and that the connection was
// not suspended. slow_taken_ counts requests waiting and running, because it goes down only after
// the handler is done.
bool HttpServer::queue_slow(Exchange& exchange)
{
    std::lock_guard lock(mutex_);
    const std::string& address = exchange.request.remote_addr;
    auto& from_address = slow_by_address_[address];
    if (slow_taken_ >= limits_.slow_queue || from_address >= limits_.slow_queue_per_address) {
        // Looking up the address has just created its entry; a refused one with a count of zero is
        // removed, so that the map does not grow with refused clients.
        if (from_address == 0)
            slow_by_address_.erase(address);
        return false;
    }
    ++from_address;
    ++slow_taken_;
    exchange.slow = true;
    // Done while the lock is held: a slow thread cannot take the job, and so cannot resume the
    // connection, before it is suspended.
    MHD_suspend_connection(exchange.connection);
    slow_jobs_.push_back(&exchange);
    metrics_.hash_queue(slow_taken_);
    slow_ready_.notify_one();
    return true;
}

void HttpServer::work_slow()
{
    for (;;) {
        Exchange* exchange = nullptr;
        {
            std::unique_lock lock(mutex_);
            slow_ready_.wait(lock, [this] { return !slow_jobs_.empty() || slow_quit_; });
            // Jobs come before quitting: a thread leaves only when the queue is empty, so requests
            // queued before the stop still get their answer.
            if (slow_jobs_.empty())
                return;
            exchange = slow_jobs_.front();
            slow_jobs_.pop_front();
        }
        httplib::Response response;
        try {
            // Runs without the lock, so several slow requests proceed at once. The suspended
            // connection keeps the Exchange alive meanwhile.
            handler_(exchange->request, response);
        } catch (const std::exception& failure) {
            log_.error(log_text(exchange->request.method + " " + exchange->request.path) + " failed: " + failure.what());
            response = error_response(500);
        }
        exchange->response = std::move(response);
        {
            std::lock_guard lock(mutex_);
            const std::string& address = exchange->request.remote_addr;
            // Erasing at zero keeps the map to addresses that have a request in the slow queue
            // now.
            if (--slow_by_address_[address] == 0)
                slow_by_address_.erase(address);
            --slow_taken_;
            metrics_.hash_queue(slow_taken_);
            exchange->slow_done = true;
        }
        // Has to come last: once resumed, the network loop may send the answer and free the
        // Exchange. It also has to follow slow_done, or the loop would find no answer ready.
        MHD_resume_connection(exchange->connection);
    }
}

// Visits the requests in reading_ and cuts those past their deadline. Only the set's lock is
// needed, since a request being handled is no longer in it.
void HttpServer::cut_late_requests()
{
    const auto now = Clock::now();
    // The log lines are gathered here and written after the lock is released, so that logging does
    // not hold up the network loops.
    std::vector<std::string> cut;
    {
        std::lock_guard lock(reading_mutex_);
        for (auto at = reading_.begin(); at != reading_.end();) {
            Exchange& exchange = **at;
            if (now < exchange.deadline) {
                ++at;
                continue;
            }
            // This request was answered and logged by refuse already, so its socket is shut
            // without a 408.
            if (exchange.phase == Exchange::Phase::draining) {
                ::shutdown(exchange.fd, SHUT_RDWR);
                exchange.phase = Exchange::Phase::cut;
                at = reading_.erase(at);
                continue;
            }
            // The loop that owns the connection is waiting for bytes that come
            // too slowly: the answer is written to the socket from here, and
            // the socket shut, which the loop sees as the end of the connection.
            if (exchange.fd >= 0) {
                // Plain text inside a TLS stream would be garbage to the client, so there the
                // connection just ends.
                if (!exchange.tls) {
                    const std::string answer = wire_answer(408);
                    [[maybe_unused]] const auto sent = ::send(exchange.fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                }
                ::shutdown(exchange.fd, SHUT_RDWR);
            }
            // Set under the lock, so that a callback already on its way sees it and returns MHD_NO
            // instead of starting the handler.
            exchange.phase = Exchange::Phase::cut;
            cut.push_back(log_text(exchange.request.remote_addr + ": " + exchange.target));
            at = reading_.erase(at);
        }
    }
    for (const auto& request : cut)
        log_.info(request + " -> 408 request timed out");
}

} // namespace pingxi::tables
