#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <utility>

namespace pingxi::tables::testing {

using Json = nlohmann::ordered_json;

struct Reply {
    int status = 0; // 0: no answer at all
    Json body;
    httplib::Headers headers;
};

// A full save row: the account, then 24 progress cells at 0 but those given
// as {column, value}.
Json save_row(const std::string& account, std::initializer_list<std::pair<int, int>> cells = {});

// Speaks the service's protocol over loopback, as the game would.
class ApiClient {
public:
    explicit ApiClient(int port) : client_("127.0.0.1", port)
    {
        client_.set_connection_timeout(10);
        client_.set_read_timeout(30);
    }

    Reply get(const std::string& path, const std::string& token = {}) { return call("GET", path, "", token); }
    Reply post(const std::string& path, const Json& body, const std::string& token = {})
    {
        return call("POST", path, body.dump(), token);
    }
    Reply put(const std::string& path, const Json& body, const std::string& token = {})
    {
        return call("PUT", path, body.dump(), token);
    }
    Reply remove(const std::string& path, const std::string& token = {}) { return call("DELETE", path, "", token); }
    Reply call(const std::string& method, const std::string& path, const std::string& body, const std::string& token);

    // Registers an account and answers its session token (empty on failure).
    std::string register_account(const std::string& name, const std::string& password);

    static std::string rows_path(const std::string& table);
    static std::string rows_path(const std::string& table, const std::string& field, const std::string& value);

private:
    httplib::Client client_;
};

} // namespace pingxi::tables::testing
