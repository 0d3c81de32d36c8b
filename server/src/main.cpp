// pingxi-tables: the game's table service and its admin commands.
#include "AdminCommands.h"
#include "Settings.h"
#include "Store.h"
#include "TableService.h"

#include "platform/log.h"

#include <malloc.h>
#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <thread>

namespace {

using namespace pingxi::tables;

int serve(const Settings& settings, pingxi::Log& log)
{
    // SIGTERM and SIGINT, which stop the server, and SIGHUP, which has the
    // certificate read again, are taken by one thread; the server's threads,
    // started after this, inherit the blocked mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Request bodies over 128 KiB get memory of their own, which goes back
    // to the system when they are done, rather than staying in the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);

    TableService service(settings, log);
    service.bind();
    std::thread watcher([&service, &log, signals] {
        for (;;) {
            int signal = 0;
            sigwait(&signals, &signal);
            if (signal == SIGHUP) {
                service.reload_certificate();
                continue;
            }
            log.info(signal == SIGTERM ? "SIGTERM: finishing the requests in flight" : "SIGINT: finishing the requests in flight");
            service.stop();
            return;
        }
    });
    std::exception_ptr failure;
    try {
        service.run();
    } catch (...) {
        failure = std::current_exception();
    }
    // After a stop from elsewhere, the watcher still waits for its signal.
    pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
    if (failure)
        std::rethrow_exception(failure);
    return 0;
}

int administer(const Settings& settings, pingxi::Log& log)
{
    if (settings.command == Command::backup) {
        if (!settings.postgres.empty()) {
            log.error("backup copies a SQLite database; for PostgreSQL use pg_dump");
            return 1;
        }
        return AdminCommands::backup(settings.database, settings.backup_file, log);
    }
    const auto store = Store::open(settings);
    AdminCommands admin(*store, std::cout, log);
    switch (settings.command) {
    case Command::import_table: return admin.import_table(settings.table, settings.csv_file);
    case Command::export_table: return admin.export_table(settings.table);
    default: return admin.list_tables();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // A peer that hangs up mid-response must not end the process.
    signal(SIGPIPE, SIG_IGN);
    pingxi::Log log;
    Settings settings;
    try {
        settings = Settings::parse(std::vector<std::string>(argv + 1, argv + argc), [](const char* name) {
            const char* value = std::getenv(name);
            return value ? std::optional<std::string>(value) : std::nullopt;
        });
    } catch (const SettingsError& error) {
        std::cerr << "pingxi-tables: " << error.what() << '\n';
        return 2;
    }
    try {
        if (settings.command == Command::help) {
            std::cout << Settings::help();
            return 0;
        }
        return settings.command == Command::serve ? serve(settings, log) : administer(settings, log);
    } catch (const std::exception& error) {
        log.error(error.what());
        return 1;
    }
}
