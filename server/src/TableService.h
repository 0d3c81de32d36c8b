#pragma once

#include "AccountService.h"
#include "HttpApi.h"
#include "HttpServer.h"
#include "Metrics.h"
#include "PasswordHasher.h"
#include "SessionTable.h"
#include "Settings.h"
#include "Store.h"
#include "WebFiles.h"

#include <memory>

namespace pingxi {
class Log;
}

namespace pingxi::tables {

// The service as a whole: storage, accounts and the HTTP(S) server with its
// limits, as the settings ask.
class TableService {
public:
    // Throws StoreFailure when the store cannot be used, std::runtime_error
    // when the TLS certificate or key cannot be loaded or the --web folder
    // holds no page.
    TableService(const Settings& settings, Log& log);
    ~TableService();

    // Starts listening; returns the port (the chosen one for port 0).
    // Throws std::runtime_error when the address cannot be had.
    int bind();
    // Serves until stop(); the requests in flight are finished first.
    void run();
    // From any thread, also before run() has started listening.
    void stop();
    // Reads the TLS certificate and key again (on SIGHUP); a failure is
    // logged and the old pair kept.
    void reload_certificate();

private:
    const Settings settings_;
    Log& log_;
    Metrics metrics_;
    std::unique_ptr<Store> store_;
    PasswordHasher hasher_;
    SessionTable sessions_;
    AccountService accounts_;
    HttpApi api_;
    std::unique_ptr<WebFiles> web_files_; // only with --web
    HttpServer server_;
    // Only with --metrics-port: /metrics alone, on a port of its own.
    std::unique_ptr<HttpServer> metrics_server_;
};

} // namespace pingxi::tables
