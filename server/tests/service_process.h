#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace pingxi::tables::testing {

// The real pingxi-tables program, run as a child process.
struct CommandResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};
CommandResult run_program(const std::vector<std::string>& args);

enum class HashCost { test, real };

// `pingxi-tables serve` on a free loopback port, at the test hash cost unless
// asked otherwise, stopped with SIGTERM when the object goes. Its stderr is kept.
class ServiceProcess {
public:
    explicit ServiceProcess(const std::vector<std::string>& settings, HashCost cost = HashCost::test);
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // The memory it holds now, in bytes.
    long resident_bytes() const;
    // SIGTERM, then the exit code once it has stopped.
    int terminate();
    void send_sigterm();
    // Has the service read its certificate again.
    void send_sighup();
    int wait_for_exit();
    void kill_hard();
    std::string log() const;

private:
    void read_log(int fd);

    pid_t pid_ = -1;
    int port_ = 0;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable grew_;
    std::string log_;
    bool log_closed_ = false;
};

} // namespace pingxi::tables::testing
