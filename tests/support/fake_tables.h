#pragma once

#include "platform/remote_tables.h"

#include <atomic>
#include <string>
#include <vector>

namespace pingxi::testing {

// A remote table store that only records what it was asked; the test posts
// the answers, which reach subscribers at the next frame like real ones.
// An account operation records the name in `value` and the password in `password`.
class FakeTables : public RemoteTables {
public:
    struct Request {
        QueryKind kind;
        std::string table;
        std::string field;
        std::string value;
        std::string record;
        std::string password;
    };

    using RemoteTables::RemoteTables;

    void get_table(std::string_view table) override { record({QueryKind::get_table, std::string(table), {}, {}, {}, {}}); }
    void get_objects(std::string_view table, std::string_view field, std::string_view value) override
    {
        record({QueryKind::get_objects, std::string(table), std::string(field), std::string(value), {}, {}});
    }
    void create_object(std::string_view table, std::string_view record_json) override
    {
        record({QueryKind::create_object, std::string(table), {}, {}, std::string(record_json), {}});
    }
    void update_objects(std::string_view table, std::string_view field, std::string_view value,
        std::string_view record_json) override
    {
        record({QueryKind::update_objects, std::string(table), std::string(field), std::string(value),
            std::string(record_json), {}});
    }
    void account_exists(std::string_view name) override { account(QueryKind::account_exists, name, {}); }
    void register_account(std::string_view name, std::string_view password) override
    {
        account(QueryKind::register_account, name, password);
    }
    void login(std::string_view name, std::string_view password) override { account(QueryKind::login, name, password); }

    void respond(QueryKind kind, std::string table, std::string payload)
    {
        post(TableResponse{kind, std::move(table), std::move(payload)});
    }
    void fail(QueryKind kind, std::string_view table, std::string_view error) { post_failure(kind, table, error); }

    bool busy() const override { return request_out; }
    // What busy() says: a test sets it, from any thread, to stand for a
    // request on its way.
    std::atomic<bool> request_out{false};

    std::vector<Request> requests;

private:
    void record(Request request) { requests.push_back(std::move(request)); }
    void account(QueryKind kind, std::string_view name, std::string_view password)
    {
        record({kind, std::string(account_table), {}, std::string(name), {}, std::string(password)});
    }
};

} // namespace pingxi::testing
