/*
 * Serves HTTP/1.1, with or without TLS, from one epoll loop and a set of worker threads. The loop,
 * in the thread that calls run(), owns the connections: it accepts, shakes hands, reads, parses
 * and enforces deadlines. A complete request becomes a Job in a bounded queue; a worker runs the
 * handler, puts the answer on the done list and wakes the loop through an eventfd, and the loop
 * sends what is left of it. mutex_ guards the two lists and the stop and quit flags, while
 * connection state belongs to the loop alone. bind() has to come before run(), and stop() makes
 * run() finish the open work and return.
 */
#include "HttpServer.h"

#include "platform/log.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace pingxi::tables {

namespace {

// Epoll events carry an id, not a pointer. These two stand for the listening socket and the
// eventfd, so no connection may be given either value.
constexpr std::uint64_t listener_id = 0;
constexpr std::uint64_t wake_id = ~std::uint64_t{0};
// The count is raised before it is compared, so the 1000th request on a connection is still
// answered, but with Connection: close.
constexpr std::size_t requests_per_connection = 1000;
// A refused client's unread body is read and dropped for this long, so that
// closing on it does not reset the connection before the answer is read.
constexpr auto drain_time = std::chrono::seconds(1);
// Both the longest sleep in epoll_wait and the gap between sweeps, so a passed deadline is noticed
// after roughly this time even when nothing arrives.
constexpr auto sweep_interval = std::chrono::milliseconds(100);

// These texts are pasted into a JSON string without escaping, so they must hold no quotes,
// backslashes or control characters.
const char* error_text(int status)
{
    switch (status) {
    case 400: return "bad request";
    case 408: return "request timed out";
    case 413: return "request body too large";
    case 414: return "request line too long";
    case 431: return "request headers too large";
    case 500: return "internal error";
    case 503: return "busy, try again";
    case 505: return "HTTP version not supported";
    default: return "request refused";
    }
}

std::string head_line(int status)
{
    const char* reason = http_status_str(static_cast<http_status>(status));
    return "HTTP/1.1 " + std::to_string(status) + " " + (reason ? reason : "") + "\r\n";
}

// The length and the closing header are added here, so a handler that set Content-Length or
// Connection itself would send them twice.
std::string serialise(const httplib::Response& response, bool keep_alive)
{
    std::string text = head_line(response.status);
    for (const auto& [name, value] : response.headers)
        text += name + ": " + value + "\r\n";
    // HTTP forbids Content-Length on a 204.
    if (response.status != 204)
        text += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    if (!keep_alive)
        text += "Connection: close\r\n";
    return text + "\r\n" + response.body;
}

std::string error_answer(int status, bool keep_alive)
{
    httplib::Response response;
    response.status = status;
    response.set_content(std::string(R"({"error":")") + error_text(status) + "\"}", "application/json");
    if (status == 503)
        response.set_header("Retry-After", "1");
    return serialise(response, keep_alive);
}

// The text ends up as the request's remote_addr, without the port, so all connections from one
// host share it. Other address families give an empty string.
std::string address_of(const sockaddr_storage& address)
{
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    else if (address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    return text;
}

// As many connections as the process may keep open, less room for the
// store's connections and files.
std::size_t connection_limit(std::size_t workers)
{
    // The soft limit is raised to the hard one first, then read back, because the raise may be
    // refused.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
    // With 4 workers 72 descriptors are held back: a limit of 1024 leaves 952 connections, and a
    // limit of 80 falls to the minimum of 16.
    const std::size_t reserved = 64 + 2 * workers;
    const std::size_t open = static_cast<std::size_t>(std::min<rlim_t>(files.rlim_cur, 100000));
    return open > reserved + 16 ? open - reserved : 16;
}

} // namespace

// One client and its place in the protocol. It owns the descriptor and the TLS session and is
// touched by the loop's thread only, except that a worker may write to a plain descriptor while
// the phase is working.
struct HttpServer::Connection {
    // The usual round is idle, reading, working, writing and back to idle, with handshake in front
    // for TLS. An answer that ends the connection leads from writing to draining.
    enum class Phase { handshake, idle, reading, working, writing, draining };

    Connection(std::uint64_t id, int fd, std::string address, std::size_t max_body)
        : id(id), fd(fd), address(std::move(address)), reader(max_body) {}
    // SSL_set_fd leaves the descriptor to its owner, so SSL_free does not close it and it is
    // closed here.
    ~Connection()
    {
        if (ssl)
            SSL_free(ssl);
        ::close(fd);
    }

    std::uint64_t id;
    int fd;
    std::string address;
    SSL* ssl = nullptr;
    Phase phase = Phase::idle;
    RequestReader reader;
    // Bytes received but not yet taken by the reader; the start of a pipelined next request can
    // wait here.
    std::string in;
    std::string out;
    // How much of out has been sent. It is reset only together with out, once everything is gone.
    std::size_t written = 0;
    // What it limits depends on the phase: the handshake, the idle wait, reading, writing or
    // draining. While a worker has the request it is not looked at.
    Clock::time_point deadline;
    bool close_after = false;
    // Closing only sets this flag. The object is erased later, so references held further up the
    // call stack stay valid.
    bool closed = false;
    bool registered = false;
    std::uint32_t events = 0;
    std::size_t served = 0;
};

namespace {

// The wait direction is separate from the operation because a TLS read may have to write first,
// and a TLS write may have to read.
enum class Io { done, wait_read, wait_write, closed };

// Reads one chunk, at most, so that no connection's bytes pile up unread; a
// TLS connection through its session.
Io receive(SSL* ssl, int fd, std::string& into)
{
    char buffer[16 * 1024];
    for (;;) {
        if (ssl) {
            // SSL_get_error also looks at the thread's error queue, where an old entry from
            // another connection would make a mere wait look like a failure.
            ERR_clear_error();
            const int got = SSL_read(ssl, buffer, sizeof buffer);
            if (got > 0) {
                into.append(buffer, static_cast<std::size_t>(got));
                return Io::done;
            }
            const int error = SSL_get_error(ssl, got);
            return error == SSL_ERROR_WANT_READ ? Io::wait_read : error == SSL_ERROR_WANT_WRITE ? Io::wait_write : Io::closed;
        }
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            into.append(buffer, static_cast<std::size_t>(got));
            return Io::done;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // A result of 0 is the peer's orderly end of the stream and counts as closed, like a real
        // error.
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Io::wait_read : Io::closed;
    }
}

// Sends until all is out or the socket would block. Progress is kept in written whatever the
// result, so a later call, even from another thread, goes on at the right byte.
Io send_out(SSL* ssl, int fd, const std::string& out, std::size_t& written)
{
    while (written < out.size()) {
        const char* at = out.data() + written;
        const std::size_t left = out.size() - written;
        if (ssl) {
            ERR_clear_error();
            // SSL_write takes an int, so larger answers go out in pieces of at most 1 GiB.
            const int sent = SSL_write(ssl, at, static_cast<int>(std::min<std::size_t>(left, 1 << 30)));
            if (sent > 0) {
                written += static_cast<std::size_t>(sent);
                continue;
            }
            const int error = SSL_get_error(ssl, sent);
            return error == SSL_ERROR_WANT_READ ? Io::wait_read : error == SSL_ERROR_WANT_WRITE ? Io::wait_write : Io::closed;
        }
        // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE,
        // which ends the process by default.
        const ssize_t sent = ::send(fd, at, left, MSG_NOSIGNAL);
        if (sent >= 0) {
            written += static_cast<std::size_t>(sent);
            continue;
        }
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? Io::wait_write : Io::closed;
    }
    return Io::done;
}

} // namespace

HttpServer::HttpServer(const Limits& limits, Handler handler, Log& log, const std::string& tls_certificate,
    const std::string& tls_key)
    : limits_(limits)
    , handler_(std::move(handler))
    , log_(log)
    , max_connections_(connection_limit(limits.workers))
    , max_queued_(limits.workers * 8)
{
    // An empty certificate path means plain HTTP: tls_ stays null, and accept_all then creates no
    // TLS sessions.
    if (!tls_certificate.empty()) {
        tls_ = SSL_CTX_new(TLS_server_method());
        const bool loaded = tls_ && SSL_CTX_set_min_proto_version(tls_, TLS1_2_VERSION) == 1
            && SSL_CTX_use_certificate_chain_file(tls_, tls_certificate.c_str()) == 1
            && SSL_CTX_use_PrivateKey_file(tls_, tls_key.c_str(), SSL_FILETYPE_PEM) == 1
            && SSL_CTX_check_private_key(tls_) == 1;
        if (!loaded) {
            SSL_CTX_free(tls_);
            tls_ = nullptr;
            throw std::runtime_error("the TLS certificate " + tls_certificate + " or key " + tls_key + " cannot be loaded");
        }
    }
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epoll_ < 0 || wake_ < 0)
        throw std::runtime_error("cannot set up the event loop");
}

// run() joins the workers, which write to wake_, so it has to have returned before this runs.
HttpServer::~HttpServer()
{
    connections_.clear();
    if (listener_ >= 0)
        ::close(listener_);
    ::close(wake_);
    ::close(epoll_);
    SSL_CTX_free(tls_);
}

// Listens on the first address the host resolves to and returns the port actually bound, which
// tells the caller what the system picked when port is 0.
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
    // Lets a restarted server bind again while connections of the previous run are still in
    // TIME_WAIT.
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (listener_ < 0 || ::bind(listener_, found->ai_addr, found->ai_addrlen) != 0 || ::listen(listener_, SOMAXCONN) != 0)
        throw std::runtime_error("cannot listen on " + host + ":" + service + ": " + std::strerror(errno));
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &size);
    return ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                             : reinterpret_cast<sockaddr_in&>(bound).sin_port);
}

void HttpServer::stop()
{
    {
        std::lock_guard lock(mutex_);
        stop_requested_ = true;
    }
    // The write ends a sleeping epoll_wait, so the loop sees the flag at once and not only at its
    // next timeout.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto ignored = ::write(wake_, &one, sizeof one);
}

// Blocks until stop() has been called and the last connection is gone.
void HttpServer::run()
{
    for (std::size_t i = 0; i < limits_.workers; ++i)
        workers_.emplace_back([this] { work(); });
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = listener_id;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, listener_, &event);
    event.data.u64 = wake_id;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);

    auto last_sweep = Clock::now();
    epoll_event events[256];
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            // stopping_ is the loop's own copy of the request. It makes this block run once and
            // lets the rest of the loop's code test it without the lock.
            if (stop_requested_ && !stopping_) {
                stopping_ = true;
                epoll_ctl(epoll_, EPOLL_CTL_DEL, listener_, nullptr);
                ::close(listener_);
                listener_ = -1;
            }
        }
        // Connections at work, reading or writing are not cut off: the loop goes on until each has
        // finished or met its deadline.
        if (stopping_) {
            sweep(Clock::now());
            if (connections_.empty())
                break;
        }
        const int ready = epoll_wait(epoll_, events, 256, static_cast<int>(sweep_interval.count()));
        for (int i = 0; i < ready; ++i) {
            const std::uint64_t id = events[i].data.u64;
            if (id == listener_id) {
                accept_all();
            } else if (id == wake_id) {
                std::uint64_t count = 0;
                // The counter is cleared before the done list is taken. The other way round, an
                // answer added in between would have its wake-up wiped out and would lie there
                // until another one came.
                [[maybe_unused]] const auto ignored = ::read(wake_, &count, sizeof count);
                finish_done();
            } else if (const auto found = connections_.find(id); found != connections_.end() && !found->second->closed) {
                step(*found->second);
            }
        }
        // Erased after the whole batch, so that no descriptor number is freed while events of the
        // same batch are still being handled.
        std::erase_if(connections_, [](const auto& entry) { return entry.second->closed; });
        const auto now = Clock::now();
        if (now - last_sweep >= sweep_interval) {
            sweep(now);
            last_sweep = now;
        }
    }
    {
        // No job can be waiting here, since the connection of each job stays in the table until
        // its answer has been handled.
        std::lock_guard lock(mutex_);
        workers_quit_ = true;
    }
    job_ready_.notify_all();
    for (auto& worker : workers_)
        worker.join();
    workers_.clear();
}

void HttpServer::accept_all()
{
    for (;;) {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        const int fd = accept4(listener_, reinterpret_cast<sockaddr*>(&address), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // The client gave up before it was accepted; others may still be in the queue.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        if (connections_.size() >= max_connections_) {
            const std::string busy = error_answer(503, false);
            [[maybe_unused]] const auto ignored = ::send(fd, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            ::close(fd);
            continue;
        }
        // Without this, small answers could be held back until earlier data is acknowledged.
        const int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        const std::uint64_t id = next_id_++;
        auto connection = std::make_unique<Connection>(id, fd, address_of(address), limits_.max_body);
        auto& c = *connection;
        connections_.emplace(id, std::move(connection));
        if (tls_) {
            c.ssl = SSL_new(tls_);
            SSL_set_fd(c.ssl, fd);
            SSL_set_accept_state(c.ssl);
            c.phase = Connection::Phase::handshake;
            c.deadline = Clock::now() + limits_.handshake_timeout;
        } else {
            c.phase = Connection::Phase::idle;
            c.deadline = Clock::now() + limits_.keep_alive;
        }
        // Takes what the client has already sent, and registers the descriptor with epoll through
        // watch() if there is more to wait for.
        step(c);
    }
}

// The phase alone decides what happens; the event bits are not looked at. A hang-up shows when the
// next read or write fails.
void HttpServer::step(Connection& c)
{
    switch (c.phase) {
    case Connection::Phase::handshake: return handshake(c);
    case Connection::Phase::idle:
    case Connection::Phase::reading: return read_requests(c);
    case Connection::Phase::writing: return write_out(c);
    case Connection::Phase::draining: {
        std::string dropped;
        // At most 64 chunks of 16 KiB, 1 MiB, are dropped per call, so a client that sends without
        // pause cannot hold up the loop. Epoll is level-triggered and reports the rest again.
        for (int chunk = 0; chunk < 64; ++chunk) {
            dropped.clear();
            const Io io = receive(c.ssl, c.fd, dropped);
            if (io == Io::closed)
                return close(c.id);
            if (io != Io::done)
                return;
        }
        return;
    }
    case Connection::Phase::working: return;
    }
}

// Makes epoll wait for just these events, with 0 meaning none. registered and events mirror what
// the kernel holds, which saves a system call when nothing changes.
void HttpServer::watch(Connection& c, std::uint32_t events)
{
    if (c.registered && events == c.events)
        return;
    epoll_event event{};
    event.events = events;
    event.data.u64 = c.id;
    // A connection at work is taken out of the loop: a hang-up would otherwise wake it without end.
    if (events == 0) {
        if (c.registered)
            epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
        c.registered = false;
    } else {
        epoll_ctl(epoll_, c.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.fd, &event);
        c.registered = true;
    }
    c.events = events;
}

void HttpServer::close(std::uint64_t id)
{
    const auto found = connections_.find(id);
    if (found == connections_.end() || found->second->closed)
        return;
    watch(*found->second, 0);
    found->second->closed = true;
}

void HttpServer::handshake(Connection& c)
{
    ERR_clear_error();
    const int result = SSL_accept(c.ssl);
    if (result == 1) {
        c.phase = Connection::Phase::idle;
        c.deadline = Clock::now() + limits_.keep_alive;
        // The first request may have come in with the last handshake bytes and sit inside the TLS
        // session, where epoll does not report it.
        return read_requests(c);
    }
    const int error = SSL_get_error(c.ssl, result);
    if (error == SSL_ERROR_WANT_READ)
        watch(c, EPOLLIN);
    else if (error == SSL_ERROR_WANT_WRITE)
        watch(c, EPOLLOUT);
    else
        close(c.id);
}

// Alternates between parsing and receiving until the socket runs dry, the connection closes or a
// request is handed on. Buffered bytes are parsed before more are received, so pipelined requests
// are served in order, one at a time.
void HttpServer::read_requests(Connection& c)
{
    for (;;) {
        if (!c.in.empty()) {
            take_request(c);
            if (c.closed || (c.phase != Connection::Phase::idle && c.phase != Connection::Phase::reading))
                return;
        }
        const Io io = receive(c.ssl, c.fd, c.in);
        if (io == Io::done)
            continue;
        if (io == Io::closed)
            return close(c.id);
        return watch(c, io == Io::wait_write ? EPOLLOUT : EPOLLIN);
    }
}

void HttpServer::take_request(Connection& c)
{
    if (c.phase == Connection::Phase::idle) {
        // The request's time runs from its first byte to its last.
        c.phase = Connection::Phase::reading;
        c.deadline = Clock::now() + limits_.read_timeout;
    }
    std::size_t used = 0;
    const auto state = c.reader.feed(c.in, used);
    // Bytes behind the end of this request stay for the next one.
    c.in.erase(0, used);
    if (state == RequestReader::State::refused)
        return answer_now(c, c.reader.refusal(), false);
    if (state == RequestReader::State::partial) {
        if (c.reader.take_continue()) {
            c.out += "HTTP/1.1 100 Continue\r\n\r\n";
            // What cannot be sent now stays in c.out and goes out ahead of the final answer.
            send_out(c.ssl, c.fd, c.out, c.written);
        }
        return;
    }
    const bool keep_alive = c.reader.keep_alive() && ++c.served < requests_per_connection && !stopping_;
    // A worker may write directly only to a plain connection with nothing in c.out. After a 100
    // Continue the 25 bytes of that line are still there, even if sent, so the loop has to send
    // the answer.
    Job job{c.id, c.ssl || !c.out.empty() ? -1 : c.fd, std::move(c.reader.request()), keep_alive};
    job.request.remote_addr = c.address;
    c.reader.reset();
    c.phase = Connection::Phase::working;
    watch(c, 0);
    {
        std::lock_guard lock(mutex_);
        // With 4 workers 32 requests may wait; the next one is answered 503 from the loop, after
        // the lock is released.
        if (jobs_.size() < max_queued_) {
            jobs_.push_back(std::move(job));
            job_ready_.notify_one();
            return;
        }
    }
    answer_now(c, 503, false);
}

void HttpServer::answer_now(Connection& c, int status, bool keep_alive)
{
    log_.info(c.address + ": " + std::to_string(status) + " " + error_text(status));
    // Appended, not assigned, because a 100 Continue may still be partly unsent in front of it.
    c.out += error_answer(status, keep_alive);
    c.close_after = !keep_alive;
    c.phase = Connection::Phase::writing;
    c.deadline = Clock::now() + limits_.write_timeout;
    write_out(c);
}

void HttpServer::write_out(Connection& c)
{
    const Io io = send_out(c.ssl, c.fd, c.out, c.written);
    if (io == Io::closed)
        return close(c.id);
    if (io != Io::done)
        return watch(c, io == Io::wait_read ? EPOLLIN : EPOLLOUT);
    c.out.clear();
    c.written = 0;
    if (c.close_after) {
        // Read what the client still sends until it has our answer, then close.
        if (!c.ssl)
            ::shutdown(c.fd, SHUT_WR);
        c.phase = Connection::Phase::draining;
        c.deadline = Clock::now() + drain_time;
        return watch(c, EPOLLIN);
    }
    c.phase = Connection::Phase::idle;
    c.deadline = Clock::now() + limits_.keep_alive;
    // A pipelined request may wait in the buffer, or in the TLS session where the loop cannot see it.
    read_requests(c);
}

// Enforces the deadlines. A connection at work is left alone, since a worker may be writing to its
// descriptor. Calling close() inside the loop is possible because it only sets a flag; the erasing
// follows at the end.
void HttpServer::sweep(Clock::time_point now)
{
    for (auto& [id, connection] : connections_) {
        auto& c = *connection;
        if (c.closed || c.phase == Connection::Phase::working)
            continue;
        // Nothing is owed to these clients when the server stops; the other phases keep their
        // deadlines.
        if (stopping_ && (c.phase == Connection::Phase::idle || c.phase == Connection::Phase::handshake)) {
            close(id);
            continue;
        }
        if (now < c.deadline)
            continue;
        // Only a client that has begun a request gets a 408; the others are closed without an
        // answer.
        if (c.phase == Connection::Phase::reading)
            answer_now(c, 408, false);
        else
            close(id);
    }
    std::erase_if(connections_, [](const auto& entry) { return entry.second->closed; });
}

void HttpServer::finish_done()
{
    std::vector<Done> done;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that the lock is not held while the answers are sent.
        done.swap(done_);
    }
    for (auto& answer : done) {
        const auto found = connections_.find(answer.id);
        if (found == connections_.end())
            continue;
        auto& c = *found->second;
        c.out += answer.answer;
        // If the worker sent 200 bytes of a 300-byte answer, out was empty before and written
        // becomes 200, leaving 100 to send. If out already held something, the worker sent nothing
        // and this adds 0.
        c.written += answer.sent;
        c.close_after = !answer.keep_alive || stopping_;
        c.phase = Connection::Phase::writing;
        c.deadline = Clock::now() + limits_.write_timeout;
        write_out(c);
    }
}

void HttpServer::work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            job_ready_.wait(lock, [this] { return workers_quit_ || !jobs_.empty(); });
            // Woken with an empty queue means that the server quits; jobs still queued would be
            // done first.
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        httplib::Response response;
        try {
            handler_(job.request, response);
        } catch (const std::exception& failure) {
            log_.error(job.request.method + " " + job.request.path + " failed: " + failure.what());
            // Starts afresh, so that headers or a body the handler had already set do not go out
            // with the error.
            response = httplib::Response();
            response.status = 500;
            response.set_content(R"({"error":"internal error"})", "application/json");
        }
        std::string answer = serialise(response, job.keep_alive);
        // Most answers fit the socket's buffer: sent from here, they skip a hand-over on the way out.
        std::size_t sent = 0;
        if (job.plain_fd >= 0)
            send_out(nullptr, job.plain_fd, answer, sent);
        {
            std::lock_guard lock(mutex_);
            done_.push_back({job.id, std::move(answer), sent, job.keep_alive});
        }
        // Written after the answer is on the list, so the loop finds it when it wakes.
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto ignored = ::write(wake_, &one, sizeof one);
    }
}

} // namespace pingxi::tables
