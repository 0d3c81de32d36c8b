/*
 * Runs the service program as a child process and follows it through its output. A one-off command
 * runs to its end with its output in temporary files, while a service stays up and has its stderr
 * read from a pipe by a thread. That thread appends to log_ under mutex_ and signals grew_, on
 * which the constructor waits until the log names the port. Stopping goes through wait_for_exit,
 * which reaps the child and then joins the reader, so a log taken afterwards is complete.
 */
#include "service_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>

extern char** environ;

namespace pingxi::tables::testing {

namespace {

// The pointers lead into the strings of args, which must stay alive and unchanged while the result
// is used. posix_spawn needs the null at the end.
std::vector<char*> argv_of(std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return argv;
}

pid_t spawn(std::vector<std::string> args, posix_spawn_file_actions_t& actions)
{
    args.insert(args.begin(), PINGXI_TABLES_PROGRAM);
    auto argv = argv_of(args);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

// Follows the shell's convention for a child ended by a signal: SIGKILL, number 9, gives 137.
int exit_code_of(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// The child wrote through a duplicate of this descriptor, which shares its offset, so reading has
// to start with a rewind. Also closes the file: the caller must not use it again.
std::string slurp(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

} // namespace

CommandResult run_program(const std::vector<std::string>& args)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Files rather than pipes, because nobody reads until waitpid returns: a child that filled a
    // pipe would block forever.
    posix_spawn_file_actions_adddup2(&actions, fileno(out), 1);
    posix_spawn_file_actions_adddup2(&actions, fileno(err), 2);
    const pid_t pid = spawn(args, actions);
    posix_spawn_file_actions_destroy(&actions);
    CommandResult result;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid)
        result.exit_code = exit_code_of(status);
    result.out = slurp(out);
    result.err = slurp(err);
    return result;
}

ServiceProcess::ServiceProcess(const std::vector<std::string>& settings, HashCost cost)
{
    // The service answers a body it refuses at once and closes, while a
    // client may still be sending it: as the game's client does, the tests
    // take that as a failed write, not as the end of the process.
    signal(SIGPIPE, SIG_IGN);
    int pipe_fds[2];
    // Close-on-exec keeps the child from inheriting either end. The copy that dup2 makes on
    // descriptor 2 does not carry the flag and stays open.
    if (pipe2(pipe_fds, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
    std::vector<std::string> args{"serve", "--port", "0", "--workers", "24"};
    if (cost == HashCost::test)
        args.push_back("--test-hash-cost");
    // The caller's settings come last, so a test can follow the default 24 workers with its own
    // number.
    args.insert(args.end(), settings.begin(), settings.end());
    pid_ = spawn(args, actions);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy left open, the reader would never see the end of the pipe, and joining it
    // would hang.
    close(pipe_fds[1]);
    if (pid_ < 0) {
        close(pipe_fds[0]);
        throw std::runtime_error("cannot start " PINGXI_TABLES_PROGRAM);
    }
    reader_ = std::thread([this, fd = pipe_fds[0]] { read_log(fd); });

    static const std::regex listening(R"(listening on https?://[^:]+:(\d+))");
    std::unique_lock lock(mutex_);
    std::smatch found;
    // A closed log ends the wait as well, so a service that dies at the start is reported at once
    // and not after 30 seconds.
    const bool started = grew_.wait_for(lock, std::chrono::seconds(30), [&] {
        return log_closed_ || std::regex_search(log_, found, listening);
    });
    if (!started || log_closed_) {
        const std::string seen = log_;
        // kill_hard joins the reader, which needs this mutex to finish, so holding it here would
        // deadlock. The join must come before the throw, as destroying a joinable thread ends the
        // process.
        lock.unlock();
        kill_hard();
        throw std::runtime_error("the service did not start:\n" + seen);
    }
    // found points into log_, so it is read while the lock still keeps the reader from appending.
    port_ = std::stoi(found[1]);
}

ServiceProcess::~ServiceProcess()
{
    if (pid_ > 0)
        terminate();
    if (reader_.joinable())
        reader_.join();
}

void ServiceProcess::read_log(int fd)
{
    char buffer[4096];
    // Reads without the lock, so that log() does not have to wait for a quiet service.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        std::lock_guard lock(mutex_);
        log_.append(buffer, static_cast<std::size_t>(n));
        grew_.notify_all();
    }
    close(fd);
    std::lock_guard lock(mutex_);
    log_closed_ = true;
    grew_.notify_all();
}

int ServiceProcess::wait_for_exit()
{
    int status = 0;
    // Forgets the pid first, so that a second call returns -1 and no later signal reaches a
    // process that got the same number.
    const pid_t pid = std::exchange(pid_, -1);
    if (pid <= 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    if (reader_.joinable())
        reader_.join();
    return exit_code_of(status);
}

void ServiceProcess::send_sigterm()
{
    // The check matters: kill with -1 would signal every process this user may signal.
    if (pid_ > 0)
        ::kill(pid_, SIGTERM);
}

void ServiceProcess::send_sighup()
{
    if (pid_ > 0)
        ::kill(pid_, SIGHUP);
}

int ServiceProcess::terminate()
{
    send_sigterm();
    // A service a test left stopped (SIGSTOP) hears the SIGTERM once it goes on.
    if (pid_ > 0)
        ::kill(pid_, SIGCONT);
    return wait_for_exit();
}

void ServiceProcess::kill_hard()
{
    if (pid_ > 0)
        ::kill(pid_, SIGKILL);
    wait_for_exit();
}

long ServiceProcess::resident_bytes() const
{
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6)) * 1024;
    return -1;
}

std::string ServiceProcess::log() const
{
    std::lock_guard lock(mutex_);
    return log_;
}

} // namespace pingxi::tables::testing
