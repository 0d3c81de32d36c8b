// The service's request handling as a client reaches it: bytes sent on a
// loopback connection to the HTTP front end, read there into requests and
// answered by the API over a SQLite store. "@TOKEN@" in the input stands for
// a live session's token, so that the save rows are reached too.
#include "AccountService.h"
#include "HttpApi.h"
#include "HttpServer.h"
#include "Metrics.h"
#include "PasswordHasher.h"
#include "SessionTable.h"
#include "SqliteStore.h"

#include "platform/log.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using namespace pingxi::tables;

HttpServer::Limits limits()
{
    HttpServer::Limits limits;
    limits.threads = 2;
    limits.max_body = 64 * 1024;
    limits.read_timeout = std::chrono::seconds(1);
    limits.write_timeout = std::chrono::seconds(1);
    return limits;
}

struct Service {
    Service()
    {
        char pattern[] = "/tmp/pingxi-fuzz.XXXXXX";
        folder = mkdtemp(pattern);
        log.set_stderr(false);
        token = accounts.register_account("fuzzer", "secret").token;
        port = server.bind("127.0.0.1", 0);
        thread = std::thread([this] { server.run(); });
    }

    std::filesystem::path folder;
    pingxi::Log log;
    SqliteStore store{folder / "tables.db", 4};
    PasswordHasher hasher{HashCost::test_minimum, 2};
    SessionTable sessions{store, std::chrono::hours(1)};
    AccountService accounts{store, hasher, sessions};
    HttpApi api{store, accounts, sessions, log};
    Metrics metrics;
    HttpServer server{limits(), [this](httplib::Request& request, httplib::Response& response) {
        api.handle(request, response);
    }, [](const httplib::Request& request) { return request.method == "POST" && request.path == "/v1/sessions"; },
        log, metrics};
    std::string token;
    int port = 0;
    std::thread thread;
};

// What the server answers to `bytes`, sent whole and followed by the end of
// the client's side, until it closes.
std::string answer_to(int port, const std::string& bytes)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t now = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (now <= 0)
                break;
            sent += static_cast<std::size_t>(now);
        }
        ::shutdown(fd, SHUT_WR);
        char buffer[16 * 1024];
        pollfd ready{fd, POLLIN, 0};
        while (::poll(&ready, 1, 3000) == 1) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            answer.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return answer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Never destroyed: its server's threads run until the process ends.
    static Service& service = *new Service;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (std::size_t at; (at = bytes.find("@TOKEN@")) != std::string::npos;)
        bytes.replace(at, 7, service.token);
    const std::string answer = answer_to(service.port, bytes);
    // Whatever came in, no answer is an internal failure.
    for (std::size_t at = answer.find("HTTP/1.1 "); at != std::string::npos; at = answer.find("HTTP/1.1 ", at + 1))
        if ((at == 0 || answer[at - 1] == '\n') && answer.compare(at + 9, 3, "500") == 0)
            __builtin_trap();
    return 0;
}
