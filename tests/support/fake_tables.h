#pragma once

#include "platform/remote_tables.h"

#include <string>
#include <vector>

namespace pingxi::testing {

// A remote table store that only records what it was asked; the test posts
// the answers, which reach subscribers at the next frame like real ones.
class FakeTables : public RemoteTables {
public:
    struct Request {
        QueryKind kind;
        std::string table;
        std::string field;
        std::string value;
        std::string record;
    };

    using RemoteTables::RemoteTables;

    void get_table(std::string_view table) override { requests.push_back({QueryKind::get_table, std::string(table), {}, {}, {}}); }
    void get_objects(std::string_view table, std::string_view field, std::string_view value) override
    {
        requests.push_back({QueryKind::get_objects, std::string(table), std::string(field), std::string(value), {}});
    }
    void create_object(std::string_view table, std::string_view record_json) override
    {
        requests.push_back({QueryKind::create_object, std::string(table), {}, {}, std::string(record_json)});
    }
    void update_objects(std::string_view table, std::string_view field, std::string_view value,
        std::string_view record_json) override
    {
        requests.push_back(
            {QueryKind::update_objects, std::string(table), std::string(field), std::string(value), std::string(record_json)});
    }

    void respond(QueryKind kind, std::string table, std::string payload)
    {
        post(TableResponse{kind, std::move(table), std::move(payload)});
    }
    void fail(QueryKind kind, std::string_view table, std::string_view error) { post_failure(kind, table, error); }

    std::vector<Request> requests;
};

} // namespace pingxi::testing
