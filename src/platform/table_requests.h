#pragma once

#include "platform/remote_tables.h"
#include "platform/table_response.h"

#include <string>
#include <string_view>

namespace pingxi {

// The table service's HTTP protocol, for the backends that speak it (curl on
// the desktop, fetch in the browser): the request each operation makes, and
// what an answer to it means. No library but JSON.
struct TableRequest {
    QueryKind kind = QueryKind::get_table;
    std::string table; // as the answer names it
    const char* method = "GET";
    std::string target; // path and query, encoded
    std::string body;
    std::string name; // account operations: the name as the store keeps it

    static TableRequest get_table(std::string_view table);
    static TableRequest get_objects(std::string_view table, std::string_view field, std::string_view value);
    static TableRequest create_object(std::string_view table, std::string_view record_json);
    static TableRequest update_objects(std::string_view table, std::string_view field, std::string_view value,
        std::string_view record_json);
    static TableRequest account_exists(std::string_view name);
    static TableRequest register_account(std::string_view name, std::string_view password);
    static TableRequest login(std::string_view name, std::string_view password);
};

// An HTTP answer read: the response to broadcast, or why it is a failure;
// and the session that an accepted login or a registration opened.
struct TableAnswer {
    bool failed = false;
    std::string failure;
    TableResponse response;
    std::string session_token; // empty unless a session was opened
};

// `retry_after` is the Retry-After header's seconds, or -1 without one.
TableAnswer read_table_answer(const TableRequest& request, long status, std::string_view body, long retry_after);

// A part of a target, percent-encoded (all but the unreserved characters).
std::string encode_url_part(std::string_view part);

// The remote table store as the table service: every operation becomes its
// request, which the backend sends (and answers with read_table_answer).
class TableServiceTables : public RemoteTables {
public:
    using RemoteTables::RemoteTables;

    void get_table(std::string_view table) final { send(TableRequest::get_table(table)); }
    void get_objects(std::string_view table, std::string_view field, std::string_view value) final
    {
        send(TableRequest::get_objects(table, field, value));
    }
    void create_object(std::string_view table, std::string_view record_json) final
    {
        send(TableRequest::create_object(table, record_json));
    }
    void update_objects(std::string_view table, std::string_view field, std::string_view value,
        std::string_view record_json) final
    {
        send(TableRequest::update_objects(table, field, value, record_json));
    }
    void account_exists(std::string_view name) final { send(TableRequest::account_exists(name)); }
    void register_account(std::string_view name, std::string_view password) final
    {
        send(TableRequest::register_account(name, password));
    }
    void login(std::string_view name, std::string_view password) final { send(TableRequest::login(name, password)); }

protected:
    // Requests go out in the order they were made.
    virtual void send(TableRequest request) = 0;
};

} // namespace pingxi
