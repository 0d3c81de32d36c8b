// The gpsd source against a daemon of our own on loopback: reports that
// libgps's reader would loop on are read line by line and skipped.
#include "platform/gpsd/gpsd_source.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace pingxi {
namespace {

TEST(GpsdSource, ReadsTheLatestFixAndSkipsMalformedReports)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port stays 0, so the system picks a free one; getsockname then writes it back into
    // address for the connect call.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
    // Listening starts before the thread does, so a connection made before accept simply waits in
    // the queue.
    ASSERT_EQ(listen(listener, 1), 0);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    std::thread daemon([listener] {
        const int client = accept(listener, nullptr, nullptr);
        // The mode 1 report means no fix, so its position 1, 1 must be ignored.
        const std::string reports =
            "{\"class\":\"VERSION\",\"release\":\"3.22\",\"proto_major\":3,\"proto_minor\":14}\n"
            "{\"class\":\"TPV\",\"mode\":3,\"lat\":25.0253,\"lon\":121.7383}\n"
            "{\"class\":\"TPV\",\"device\":\"/dev/ttyUSB0,\"m\"ode\"class\":\"WATCH\"6-01-01ode\":3,\"lat\"::121.7}\n"
            "{\"class\":\"TPV\",\"mode\":1,\"lat\":1,\"lon\":1}\n"
            "{\"class\":\"TPV\",\"mode\":2,\"lat\":25.0260,\"lon\":121.7390}\n";
        // Without MSG_NOSIGNAL a closed reader would raise SIGPIPE and end the test process.
        [[maybe_unused]] const auto sent = send(client, reports.data(), reports.size(), MSG_NOSIGNAL);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        close(client);
    });
    std::string error;
    auto source = GpsdSource::connect("127.0.0.1", std::to_string(ntohs(address.sin_port)), error);
    ASSERT_TRUE(source) << error;
    std::optional<GeoPosition> position;
    // 25.0255 lies between the first fix, 25.0253, and the last, 25.0260, so the loop goes on past
    // the first and gives up after 100 frames.
    for (int frame = 0; frame < 100 && !(position && position->latitude > 25.0255); ++frame) {
        position = source->update(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Joined before the listener closes, because the thread accepts on it.
    daemon.join();
    close(listener);
    ASSERT_TRUE(position);
    EXPECT_DOUBLE_EQ(position->latitude, 25.0260);
    EXPECT_DOUBLE_EQ(position->longitude, 121.7390);
}

} // namespace
} // namespace pingxi
