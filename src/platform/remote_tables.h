#pragma once

#include "platform/table_response.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pingxi {

class Log;

// The remote table store. Tables are rows of cells by position under a header
// of field names; a record is a JSON object whose keys are field names.
// Every operation's result is broadcast: it is queued when it arrives (from
// any thread) and handed to every subscriber by deliver(), which the frame
// loop calls between frames. Failures are logged, and told by kind and table
// (no payload) only to those who subscribe to failures.
//
// Accounts are kept by the store, which alone sees the passwords: the game
// sends what the player typed and learns the outcome. The answers carry the
// table name "Account" and a JSON object with the name in lower case:
//   account_exists    {"name": n, "exists": true|false}
//   register_account  {"name": n, "registered": true|false[, "error": why]}
//   login             {"name": n, "accepted": true|false[, "error": why]
//                      [, "retry_after": seconds while repeated failures are slowed]}
// A registration or an accepted login opens the store's session for that
// account, and every login attempt ends the one before. "AccountData" rows
// are read and written only for the session's account, matched by their
// column "Account" (anything else is a failure); the "Account" table is not
// read or written as a table at all.
class RemoteTables {
public:
    using Handler = std::function<void(const TableResponse&)>;
    using Subscription = std::uint64_t;

    static constexpr std::string_view account_table = "Account";
    static constexpr std::string_view account_data_table = "AccountData";
    static constexpr std::string_view account_data_owner = "Account";

    explicit RemoteTables(Log& log) : log_(log) {}
    RemoteTables(const RemoteTables&) = delete;
    RemoteTables& operator=(const RemoteTables&) = delete;
    virtual ~RemoteTables() = default;

    // The payload of a read is the data rows (the header is not a row).
    virtual void get_table(std::string_view table) = 0;
    virtual void get_objects(std::string_view table, std::string_view field, std::string_view value) = 0;
    virtual void create_object(std::string_view table, std::string_view record_json) = 0;
    // Replaces every row whose `field` equals `value` with the record; creates
    // the row when none matches.
    virtual void update_objects(std::string_view table, std::string_view field, std::string_view value,
        std::string_view record_json) = 0;

    // Asks about one name; the account list itself is never handed out.
    virtual void account_exists(std::string_view name) = 0;
    virtual void register_account(std::string_view name, std::string_view password) = 0;
    virtual void login(std::string_view name, std::string_view password) = 0;

    // A name as the store keeps it: lower case, so that a name typed in
    // capitals finds its account.
    static std::string account_name(std::string_view typed);

    using FailureHandler = std::function<void(QueryKind kind, std::string_view table)>;

    Subscription subscribe(Handler handler);
    // Each operation that failed: no answer, an error status, an answer that
    // cannot be read. Handed out with the responses, after them.
    Subscription subscribe_failures(FailureHandler handler);
    // Either kind of subscription.
    void unsubscribe(Subscription subscription);

    // Frame step 1: every arrived response to every subscriber, over a copy of
    // the subscriber list so that handlers may subscribe and unsubscribe.
    void deliver();

    // Whether an operation asked for is still being worked on, its answer not
    // yet arrived. A headless run, whose frames outrun the clock, waits for it.
    virtual bool busy() const { return false; }

protected:
    // Frame step 1, before anything is handed out: a store finishes here the
    // work that completed away from the frame loop.
    virtual void collect() {}
    void post(TableResponse response);
    void post_failure(QueryKind kind, std::string_view table, std::string_view error);
    Log& log() { return log_; }

private:
    struct Failure {
        QueryKind kind;
        std::string table;
        std::string error;
    };

    Log& log_;
    std::mutex arrived_mutex_;
    std::vector<TableResponse> arrived_;
    std::vector<Failure> failures_;
    std::vector<TableResponse> delivering_;
    std::vector<std::pair<Subscription, Handler>> subscribers_;
    std::vector<std::pair<Subscription, FailureHandler>> failure_subscribers_;
    Subscription next_subscription_ = 1;
};

const char* query_kind_name(QueryKind kind);

} // namespace pingxi
