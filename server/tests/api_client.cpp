/*
 * Builds the requests the tests send to the service and turns its answers into plain values. The
 * verb helpers of ApiClient end in call, which reports a failed exchange as status 0 instead of
 * throwing, so tests can go on when the service dies. The path builders and save_row give tests
 * one shared form for row addresses and expected rows.
 */
#include "api_client.h"

namespace pingxi::tables::testing {

Json save_row(const std::string& account, std::initializer_list<std::pair<int, int>> cells)
{
    Json row = Json::array({account});
    for (int i = 1; i <= 24; ++i)
        row.push_back(0);
    // Column 0 is the account, so a pair {9, 1} sets the ninth progress cell.
    for (const auto& [column, value] : cells)
        row[static_cast<std::size_t>(column)] = value;
    return row;
}

Reply ApiClient::call(const std::string& method, const std::string& path, const std::string& body,
    const std::string& token)
{
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.body = body;
    if (!body.empty())
        request.set_header("Content-Type", "application/json");
    if (!token.empty())
        request.set_header("Authorization", "Bearer " + token);
    const auto result = client_.send(request);
    Reply reply;
    if (!result)
        return reply;
    reply.status = result->status;
    reply.headers = result->headers;
    // With exceptions off, a body that is not JSON becomes a discarded value and the status stays
    // usable.
    reply.body = Json::parse(result->body, nullptr, false);
    return reply;
}

std::string ApiClient::register_account(const std::string& name, const std::string& password)
{
    const Reply reply = post("/v1/accounts", {{"name", name}, {"password", password}});
    return reply.status == 201 ? reply.body.value("token", "") : "";
}

std::string ApiClient::rows_path(const std::string& table)
{
    return "/v1/tables/" + httplib::detail::encode_query_param(table) + "/rows";
}

std::string ApiClient::rows_path(const std::string& table, const std::string& field, const std::string& value)
{
    return rows_path(table) + "?field=" + httplib::detail::encode_query_param(field)
        + "&value=" + httplib::detail::encode_query_param(value);
}

} // namespace pingxi::tables::testing
