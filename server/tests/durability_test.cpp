// What survives the service's end: a kill under load loses no acknowledged
// write, and SIGTERM finishes the requests in flight.
#include "api_client.h"
#include "service_process.h"
#include "test_backend.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace pingxi::tables::testing {
namespace {

using DurabilityTest = BackendTest;

// Eight writers save until the service is killed; a second service on the same settings must then
// show what the first one acknowledged.
TEST_P(DurabilityTest, EveryAcknowledgedWriteSurvivesAKillUnderLoad)
{
    constexpr int writers = 8;
    std::vector<std::string> tokens;
    // A writer thread touches its own slot alone, here and in newcomers, and the main thread reads
    // them after the joins, so no lock is needed.
    std::vector<int> last_update(writers, 0);
    std::vector<std::vector<std::pair<int, std::string>>> newcomers(writers);
    {
        // The block ends this service before another one opens the same store.
        ServiceProcess service(settings());
        ApiClient setup(service.port());
        for (int i = 0; i < writers; ++i) {
            tokens.push_back(setup.register_account("player" + std::to_string(i), "pw"));
            ASSERT_FALSE(tokens.back().empty());
        }

        std::atomic<bool> killed = false;
        std::atomic<int> acknowledged = 0;
        std::vector<std::thread> threads;
        for (int i = 0; i < writers; ++i)
            threads.emplace_back([&, i] {
                ApiClient client(service.port());
                const std::string name = "player" + std::to_string(i);
                // Even writers update their one row; odd ones keep adding accounts, each with its row.
                for (int n = 1;; ++n) {
                    const std::string newcomer = name + "_" + std::to_string(n);
                    const std::string token = i % 2 == 0 ? tokens[i] : client.register_account(newcomer, "pw");
                    // An empty token means the registration got no 201, which ends this writer.
                    if (token.empty())
                        return;
                    const Json record{{"Account", i % 2 == 0 ? name : newcomer}, {"MPX01", n}};
                    const Reply reply = i % 2 == 0
                        ? client.put(ApiClient::rows_path("AccountData", "Account", name), record, token)
                        : client.post(ApiClient::rows_path("AccountData"), record, token);
                    // Without an answer the write is in doubt: it may or may not be stored. It is
                    // therefore not recorded, and the writer stops.
                    if (reply.status == 0)
                        return;
                    ASSERT_EQ(reply.status, i % 2 == 0 ? 200 : 201);
                    // Counted and recorded after the answer, so the lists hold acknowledged writes
                    // and nothing else.
                    ++acknowledged;
                    if (i % 2 == 0)
                        last_update[i] = n;
                    else
                        newcomers[i].emplace_back(n, token);
                }
            });
        // Waits for 400 acknowledged writes over all writers together, so the kill lands in the
        // middle of steady traffic.
        while (acknowledged < 400)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // SIGKILL gives the service no chance to flush or finish. The writers are still sending;
        // their next calls fail and end their loops, which lets the joins below return.
        service.kill_hard();
        killed = true;
        for (auto& thread : threads)
            thread.join();
    }

    ServiceProcess restarted(settings());
    ApiClient client(restarted.port());
    for (int i = 0; i < writers; ++i) {
        const std::string name = "player" + std::to_string(i);
        // The tokens date from before the kill, so a 200 also shows that the sessions were stored.
        // Odd writers have no row under this name; for them the status is the whole check.
        const Reply rows = client.get(ApiClient::rows_path("AccountData", "Account", name), tokens[i]);
        ASSERT_EQ(rows.status, 200) << "the session did not survive for " << name;
        if (i % 2 == 0) {
            ASSERT_EQ(rows.body.size(), 1u) << name;
            // Cell 1 is MPX01. The row may be ahead of the record: with update 57 acknowledged and
            // 58 stored but its answer lost, 58 is right too, while 56 would be a lost write.
            EXPECT_GE(rows.body[0][1].get<int>(), last_update[i]) << name;
            continue;
        }
        // These rows were written once, so here the value must match exactly.
        for (const auto& [n, token] : newcomers[i]) {
            const std::string newcomer = name + "_" + std::to_string(n);
            const Reply own = client.get(ApiClient::rows_path("AccountData", "Account", newcomer), token);
            ASSERT_EQ(own.body.size(), 1u) << newcomer << " lost its acknowledged row";
            EXPECT_EQ(own.body[0][1], n) << newcomer;
        }
    }
}

// A raw connection, so that a request can be left half sent.
int connect_to(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    // The caller owns the descriptor and has to close it.
    return fd;
}

TEST_P(DurabilityTest, SigtermFinishesTheRequestInFlightThenStops)
{
    ServiceProcess service(settings());
    const std::string body = R"({"name": "latecomer", "password": "pw"})";
    const std::string head = "POST /v1/accounts HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                             "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    const int fd = connect_to(service.port());
    ASSERT_GE(fd, 0);
    // The head announces 39 bytes of body but 10 go out now, so the service has to wait for the
    // other 29.
    const std::string first = head + body.substr(0, 10);
    ASSERT_EQ(send(fd, first.data(), first.size(), 0), static_cast<ssize_t>(first.size()));
    // Gives the service time to accept the connection and start reading; the signal should meet a
    // request already in flight.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    service.send_sigterm();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string rest = body.substr(10);
    ASSERT_EQ(send(fd, rest.data(), rest.size(), 0), static_cast<ssize_t>(rest.size()));
    // A stopping server closes the connection after the answer.
    const timeval patience{10, 0};
    // Bounds each recv to ten seconds, so a server that never closes makes the loop end with -1
    // instead of hanging the test.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    std::string answer;
    char buffer[4096];
    for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(got));
    close(fd);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 201")) << answer;
    EXPECT_NE(answer.find("latecomer"), std::string::npos) << answer;

    EXPECT_EQ(service.wait_for_exit(), 0);
    EXPECT_NE(service.log().find("stopped"), std::string::npos);
    // port() keeps its number after the exit, so a refused connection shows that the listener is
    // gone.
    EXPECT_LT(connect_to(service.port()), 0) << "still listening after SIGTERM";
}

PINGXI_FOR_EACH_BACKEND(DurabilityTest);

} // namespace
} // namespace pingxi::tables::testing
