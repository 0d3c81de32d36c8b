#pragma once

#include "AccountService.h"
#include "RateLimiter.h"
#include "SessionTable.h"
#include "Store.h"

#include <functional>
#include <optional>
#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace pingxi {
class Log;
}

namespace pingxi::tables {

// The HTTP JSON API: the table operations and the accounts, with the access
// rules of each table. Errors answer {"error": "<short text>"}.
class HttpApi {
public:
    HttpApi(Store& store, AccountService& accounts, SessionTable& sessions, Log& log)
        : store_(store), accounts_(accounts), sessions_(sessions), log_(log) {}

    // Answers one request: routes it by method and path, with the access
    // rules of each table; a storage failure answers 500 and is logged.
    void handle(httplib::Request& request, httplib::Response& response);

    // A path the API does not know goes to `other_paths` first; when that
    // returns false, or there is none, the answer is 404.
    using OtherPaths = std::function<bool(const httplib::Request&, httplib::Response&)>;
    void serve_other_paths_with(OtherPaths other_paths) { other_paths_ = std::move(other_paths); }

private:
    void health(const httplib::Request& request, httplib::Response& response);
    enum class Write { create, update };

    void get_rows(const httplib::Request& request, httplib::Response& response);
    void create_rows(const httplib::Request& request, httplib::Response& response);
    void update_rows(const httplib::Request& request, httplib::Response& response);
    void write_rows(Write write, const httplib::Request& request, httplib::Response& response);
    void register_account(const httplib::Request& request, httplib::Response& response);
    void account_exists(const httplib::Request& request, httplib::Response& response);
    void log_in(const httplib::Request& request, httplib::Response& response);
    void log_out(const httplib::Request& request, httplib::Response& response);
    // False with a 429 answered when the caller asks about names too often.
    bool lookup_allowed(const httplib::Request& request, httplib::Response& response);
    // The caller's account, or empty with a 401 answered.
    std::optional<std::string> session_of(const httplib::Request& request, httplib::Response& response);

    Store& store_;
    AccountService& accounts_;
    SessionTable& sessions_;
    Log& log_;
    // Registrations and look-ups both tell whether a name is taken.
    RateLimiter name_lookups_{120, 5};
    OtherPaths other_paths_;
};

} // namespace pingxi::tables
