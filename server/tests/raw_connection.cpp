/*
 * Talks to the service over a bare socket, so tests can send bytes no proper HTTP client would. A
 * failed setup leaves the descriptor at -1, which send, read_all and the destructor check.
 * request_status chains the steps: connect, send, then read the status.
 */
#include "raw_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pingxi::tables::testing {

RawConnection::RawConnection(int port, const std::string& from)
{
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &source.sin_addr);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(port));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding first fixes the address the service sees as its client; the source port stays 0, so
    // the kernel picks one.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0
        || ::connect(fd_, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawConnection::~RawConnection()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool RawConnection::send(const std::string& bytes)
{
    // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE could end the
    // test program.
    return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::string RawConnection::read_all(std::chrono::milliseconds patience)
{
    std::string text;
    // One deadline for the whole read, so trickling bytes cannot stretch it.
    const auto end = std::chrono::steady_clock::now() + patience;
    char buffer[4096];
    while (fd_ >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd ready{fd_, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            break;
        const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

int RawConnection::status(std::chrono::milliseconds patience)
{
    const std::string answer = read_all(patience);
    // "HTTP/1.1 201" has 12 characters: nine of prefix, then the three digits read below.
    if (!answer.starts_with("HTTP/1.1 ") || answer.size() < 12)
        return 0;
    return std::stoi(answer.substr(9, 3));
}

int request_status(int port, const std::string& request, const std::string& from, std::chrono::milliseconds patience)
{
    RawConnection connection(port, from);
    if (!connection.send(request))
        return 0;
    return connection.status(patience);
}

} // namespace pingxi::tables::testing
