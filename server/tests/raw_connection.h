#pragma once

#include <chrono>
#include <string>

namespace pingxi::tables::testing {

// A bare TCP connection to the service on loopback, for clients that
// misbehave: half-sent requests, trickled bytes, silence. It can come from
// another loopback address (127.0.0.2 ...), as another client would.
class RawConnection {
public:
    explicit RawConnection(int port, const std::string& from = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    // False once the peer has closed or reset the connection.
    bool send(const std::string& bytes);
    // What arrives until the peer closes or `patience` runs out.
    std::string read_all(std::chrono::milliseconds patience);
    // The status of the first answer that arrives within `patience`; 0 for none.
    int status(std::chrono::milliseconds patience);

private:
    int fd_ = -1;
};

// One whole request, its answer's status; 0 when none came in time.
int request_status(int port, const std::string& request, const std::string& from = "127.0.0.1",
    std::chrono::milliseconds patience = std::chrono::seconds(10));

} // namespace pingxi::tables::testing
