/*
 * Turns each table or account operation into one HTTP request and reads the reply back into a
 * response. The request is kept until its reply arrives, because read_table_answer takes the kind,
 * table and account name from it rather than from the reply. A refusal that the player may see
 * becomes an ordinary response with an error field, while any other bad status or malformed body
 * becomes a failure with a reason. No state is held between calls.
 */
#include "platform/table_requests.h"

#include "platform/remote_tables.h"

#include <nlohmann/json.hpp>

namespace pingxi {

namespace {

using Json = nlohmann::ordered_json;

// A service's error text in a log line is cut to this.
constexpr std::size_t max_error_text = 200;

std::string rows_target(std::string_view table) { return "/v1/tables/" + encode_url_part(table) + "/rows"; }

std::string rows_target(std::string_view table, std::string_view field, std::string_view value)
{
    // Both parts are encoded so that an & or = inside them cannot start another parameter: the
    // value "a&b" for the field "id" ends the target with "?field=id&value=a%26b".
    return rows_target(table) + "?field=" + encode_url_part(field) + "&value=" + encode_url_part(value);
}

// Writes compact JSON on one line. Bytes that are not valid UTF-8 are replaced, where the default
// handler would throw; an error text cut at max_error_text bytes can end in the middle of a
// character.
std::string dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string credentials(std::string_view name, std::string_view password)
{
    return dump(Json{{"name", name}, {"password", password}});
}

// Gives an empty string for a missing key, a value that is not a string, or a body that is not an
// object, so callers need only test for empty.
std::string text_field(const Json& object, const char* key)
{
    const auto found = object.is_object() ? object.find(key) : object.end();
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The kind and table are filled in here too, so that a failure still tells which operation it
// belongs to; the payload stays empty.
TableAnswer failure(const TableRequest& request, std::string why)
{
    TableAnswer answer;
    answer.failed = true;
    answer.failure = std::move(why);
    answer.response.kind = request.kind;
    answer.response.table = request.table;
    return answer;
}

} // namespace

std::string encode_url_part(std::string_view part)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : part) {
        // Where char is signed, a UTF-8 byte above 127 would be negative, and its shift below
        // would index outside hex.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
            || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (unreserved) {
            text += c;
        } else {
            text += '%';
            // The high four bits come first: '/' is 0x2F, so it gives 2 and then F, "%2F".
            text += hex[byte >> 4];
            text += hex[byte & 15];
        }
    }
    return text;
}

TableRequest TableRequest::get_table(std::string_view table)
{
    return {QueryKind::get_table, std::string(table), "GET", rows_target(table), {}, {}};
}

TableRequest TableRequest::get_objects(std::string_view table, std::string_view field, std::string_view value)
{
    return {QueryKind::get_objects, std::string(table), "GET", rows_target(table, field, value), {}, {}};
}

TableRequest TableRequest::create_object(std::string_view table, std::string_view record_json)
{
    return {QueryKind::create_object, std::string(table), "POST", rows_target(table), std::string(record_json), {}};
}

TableRequest TableRequest::update_objects(std::string_view table, std::string_view field, std::string_view value,
    std::string_view record_json)
{
    return {QueryKind::update_objects, std::string(table), "PUT", rows_target(table, field, value),
        std::string(record_json), {}};
}

TableRequest TableRequest::account_exists(std::string_view name)
{
    // The target and the kept name both come from this one form, so the response names the account
    // that was asked about.
    const std::string account = RemoteTables::account_name(name);
    return {QueryKind::account_exists, std::string(RemoteTables::account_table), "GET",
        "/v1/accounts/" + encode_url_part(account), {}, account};
}

TableRequest TableRequest::register_account(std::string_view name, std::string_view password)
{
    const std::string account = RemoteTables::account_name(name);
    return {QueryKind::register_account, std::string(RemoteTables::account_table), "POST", "/v1/accounts",
        credentials(account, password), account};
}

TableRequest TableRequest::login(std::string_view name, std::string_view password)
{
    const std::string account = RemoteTables::account_name(name);
    return {QueryKind::login, std::string(RemoteTables::account_table), "POST", "/v1/sessions",
        credentials(account, password), account};
}

TableAnswer read_table_answer(const TableRequest& request, long status, std::string_view text, long retry_after)
{
    // Exceptions are off: text that is not JSON parses to a discarded value, neither array nor
    // object, which the checks below turn away.
    const Json body = Json::parse(text, nullptr, false);
    const bool success = status >= 200 && status < 300;
    // The outcomes that the player may see are answers; the rest are failures.
    bool refused = false;
    // The same status can mean different things by operation: 409 is an answer to a registration
    // but a failure for a login, and 429 the reverse.
    switch (request.kind) {
    case QueryKind::register_account: refused = status == 400 || status == 409; break;
    case QueryKind::login: refused = status == 400 || status == 401 || status == 429; break;
    default: break;
    }
    if (!success && !refused) {
        // A 503 whose body is {"error":"busy"} reads "HTTP 503: busy"; without an error text only
        // the status remains.
        std::string error = "HTTP " + std::to_string(status);
        if (const std::string why = text_field(body, "error"); !why.empty())
            error += ": " + why.substr(0, max_error_text);
        return failure(request, std::move(error));
    }

    TableAnswer answer;
    answer.response.kind = request.kind;
    answer.response.table = request.table;
    Json outcome;
    switch (request.kind) {
    case QueryKind::get_table:
    case QueryKind::get_objects:
    case QueryKind::create_object:
    case QueryKind::update_objects:
        if (!body.is_array())
            return failure(request, "the answer is not a JSON array of rows");
        // The body was parsed only to check its shape; the rows go on exactly as received.
        answer.response.payload = std::string(text);
        return answer;
    case QueryKind::account_exists: {
        const auto exists = body.is_object() ? body.find("exists") : body.end();
        if (exists == body.end() || !exists->is_boolean())
            return failure(request, "the answer does not say whether the account exists");
        outcome = Json{{"name", request.name}, {"exists", exists->get<bool>()}};
        break;
    }
    case QueryKind::register_account:
    case QueryKind::login: {
        const std::string token = text_field(body, "token");
        // A success without a token would report a login with no session behind it, so it counts
        // as a failure. A refusal needs no token.
        if (success && token.empty())
            return failure(request, "the answer carries no session");
        const std::string name = text_field(body, "name");
        // The service's form of the name wins over the one asked for. A login refused with 401 and
        // the error "no" gives {"name":"lin","accepted":false,"error":"no"} when the request named
        // "lin".
        outcome = Json{{"name", name.empty() ? request.name : name},
            {request.kind == QueryKind::login ? "accepted" : "registered", success}};
        if (success)
            answer.session_token = token;
        else if (const std::string why = text_field(body, "error"); !why.empty())
            outcome["error"] = why.substr(0, max_error_text);
        else
            outcome["error"] = "HTTP " + std::to_string(status);
        // Only a login gets here with 429. A wait of 0 is passed on, while -1 leaves the field
        // out.
        if (status == 429 && retry_after >= 0)
            outcome["retry_after"] = retry_after;
        break;
    }
    }
    answer.response.payload = dump(outcome);
    return answer;
}

} // namespace pingxi
