/*
 * Maps HTTP requests to the store, the account service and the session table, and their results
 * back to JSON answers. A request is matched against a fixed table of path patterns, and the
 * chosen handler reads the captured path parts from request.matches. Handlers check from cheap to
 * costly and stop at the first refusal. Helpers that return an empty optional or false have
 * already written the answer, so their callers just return. Exceptions from handlers end in one
 * place, which logs the detail and answers 500.
 */
#include "HttpApi.h"

#include "LogText.h"
#include "SaveRecord.h"
#include "TableName.h"

#include "platform/log.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <regex>
#include <optional>
#include <string_view>
#include <vector>

namespace pingxi::tables {

namespace {

// The save rows: each row belongs to the account named in its "Account" cell.
constexpr std::string_view save_table = SaveRecord::table;
constexpr std::string_view save_owner_field = SaveRecord::owner_field;
// Accounts are served by /v1/accounts and /v1/sessions only.
constexpr std::string_view account_table = "Account";

// The group takes one path segment without a slash; the row handlers read it as matches[1].
constexpr const char* rows_path = R"(/v1/tables/([^/]+)/rows)";

// With the replace handler, bytes that are not valid UTF-8 turn into the replacement character;
// the default handler would throw while the answer is being written.
void answer(httplib::Response& response, int status, const Json& body)
{
    response.status = status;
    response.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

void refuse(httplib::Response& response, int status, std::string_view error)
{
    answer(response, status, Json{{"error", error}});
}

// The JSON body, or nothing with a 400 answered.
std::optional<Json> json_body(const httplib::Request& request, httplib::Response& response)
{
    // The false argument turns parse exceptions off, so bad input comes back as a discarded value
    // and gets a 400 rather than the 500 of an exception.
    Json body = Json::parse(request.body, nullptr, false);
    if (body.is_discarded()) {
        refuse(response, 400, "the body is not JSON");
        return std::nullopt;
    }
    return body;
}

// The optional field=F&value=V pair; false with a 400 answered when only one is given.
bool read_match(const httplib::Request& request, httplib::Response& response, std::optional<Match>& match)
{
    const bool field = request.has_param("field");
    const bool value = request.has_param("value");
    if (field != value) {
        refuse(response, 400, "give both field and value");
        return false;
    }
    // Neither parameter given is a valid request: match stays empty and the caller decides what
    // that means.
    if (!field)
        return true;
    match = Match{request.get_param_value("field"), request.get_param_value("value")};
    // Neither backend can match a NUL, and PostgreSQL would cut the text at it.
    if (match->field.find('\0') != std::string::npos || match->value.find('\0') != std::string::npos) {
        refuse(response, 400, "field and value hold no NUL character");
        return false;
    }
    return true;
}

struct Credentials {
    std::string name;
    std::string password;
};

std::optional<Credentials> credentials(const httplib::Request& request, httplib::Response& response)
{
    const auto body = json_body(request, response);
    if (!body)
        return std::nullopt;
    // The order matters: a const Json may be indexed only by a key it has, so contains comes
    // before the type tests.
    if (!body->is_object() || !body->contains("name") || !body->contains("password") || !(*body)["name"].is_string()
        || !(*body)["password"].is_string()) {
        refuse(response, 400, "give name and password as text");
        return std::nullopt;
    }
    return Credentials{(*body)["name"].get<std::string>(), (*body)["password"].get<std::string>()};
}

// The device cookie's name, and how long a device is remembered.
constexpr std::string_view device_cookie = "pingxi_device";
// Max-Age is 365 days in seconds. The path keeps browsers from sending the cookie with other
// requests than those for sessions, and HttpOnly hides it from page scripts.
constexpr const char* device_cookie_attributes = "; Path=/v1/sessions; Max-Age=31536000; HttpOnly; SameSite=Strict";

// Finds one cookie in the header, the first if the name occurs twice, and gives empty text when
// there is none. With "a=1; pingxi_device=xyz" the first round takes "a=1", the second drops the
// leading space and returns "xyz".
std::string cookie(const httplib::Request& request, std::string_view name)
{
    const std::string header = request.get_header_value("Cookie");
    std::string_view rest = header;
    while (!rest.empty()) {
        // The last pair has no semicolon; find then gives npos, and min turns that into the rest
        // of the text. The same guard below keeps remove_prefix within the view.
        const auto end = std::min(rest.find(';'), rest.size());
        std::string_view pair = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        while (pair.starts_with(' '))
            pair.remove_prefix(1);
        // The test for '=' right after the name keeps a longer name with the same beginning, such
        // as pingxi_device2, from matching.
        if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=')
            return std::string(pair.substr(name.size() + 1));
    }
    return {};
}

// The scheme is compared without regard to case, the token is taken as it stands: "BEARER abc"
// gives "abc". A missing header, another scheme or nothing after the space gives empty text.
std::string bearer_token(const httplib::Request& request)
{
    constexpr std::string_view scheme = "bearer ";
    const std::string header = request.get_header_value("Authorization");
    if (header.size() <= scheme.size())
        return {};
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char holds for bytes above 127.
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (static_cast<char>(std::tolower(static_cast<unsigned char>(header[i]))) != scheme[i])
            return {};
    return header.substr(scheme.size());
}

} // namespace

void HttpApi::handle(httplib::Request& request, httplib::Response& response)
{
    using Handler = void (HttpApi::*)(const httplib::Request&, httplib::Response&);
    struct Method {
        const char* name;
        Handler handler;
    };
    // Each path once, with the methods it takes.
    struct Path {
        std::regex pattern;
        std::vector<Method> methods;
    };
    // Static, so the patterns are compiled once, at the first request, and then only read by the
    // threads that serve requests.
    static const Path paths[] = {
        {std::regex("/health"), {{"GET", &HttpApi::health}}},
        {std::regex(rows_path), {{"GET", &HttpApi::get_rows}, {"POST", &HttpApi::create_rows}, {"PUT", &HttpApi::update_rows}}},
        {std::regex("/v1/accounts"), {{"POST", &HttpApi::register_account}}},
        {std::regex("/v1/accounts/([^/]+)"), {{"GET", &HttpApi::account_exists}}},
        {std::regex("/v1/sessions"), {{"POST", &HttpApi::log_in}, {"DELETE", &HttpApi::log_out}}},
    };
    // The pattern must cover the whole path, so /v1/accounts/a/b matches none. The match results
    // point into request.path, which therefore has to stay unchanged until the handler is done.
    const auto path = std::find_if(std::begin(paths), std::end(paths),
        [&request](const Path& candidate) { return std::regex_match(request.path, request.matches, candidate.pattern); });
    const bool path_known = path != std::end(paths);
    const Method* route = nullptr;
    if (path_known)
        for (const auto& method : path->methods)
            if (request.method == method.name)
                route = &method;
    if (!route) {
        // Only unknown paths are offered on; a known path with a wrong method is a 405 at once.
        // When the other handler takes the request, nothing is logged here.
        if (!path_known && other_paths_ && other_paths_(request, response))
            return;
        refuse(response, path_known ? 405 : 404, path_known ? "method not allowed" : "not found");
    } else {
        // Every handler's storage failure becomes a 500 whose detail goes to
        // the log only; the caller learns nothing of the store.
        try {
            (this->*route->handler)(request, response);
        } catch (const std::exception& failure) {
            // Logged here with its detail; the return below then skips the general failure line,
            // so that a request gives one line and not two.
            log_.error(log_text(request.method + " " + request.path) + " -> 500: " + log_text(failure.what()));
            refuse(response, 500, dynamic_cast<const StoreFailure*>(&failure) ? "storage error" : "internal error");
            return;
        }
    }
    // Failures only, each once: at thousands of requests a second, successes
    // would drown them. Neither bodies nor headers are logged: they carry
    // passwords and tokens. What the client sent is escaped, so that it
    // cannot forge a line.
    if (response.status >= 400)
        log_.write(response.status >= 500 ? Log::Level::error : Log::Level::info,
            log_text(request.method + " " + request.path) + " -> " + std::to_string(response.status));
}

void HttpApi::health(const httplib::Request&, httplib::Response& response)
{
    answer(response, 200, Json{{"status", "ok"}});
}

// The name that comes back is the caller's identity for the ownership checks. It comes from the
// session table, not from anything the request says about itself.
std::optional<std::string> HttpApi::session_of(const httplib::Request& request, httplib::Response& response)
{
    const std::string token = bearer_token(request);
    if (token.empty()) {
        refuse(response, 401, "session required");
        return std::nullopt;
    }
    auto account = sessions_.account(token);
    if (!account)
        refuse(response, 401, "invalid session");
    return account;
}

// Three kinds of table: Account is refused, content is readable without a session, and save rows
// need a session and show the caller's own data.
void HttpApi::get_rows(const httplib::Request& request, httplib::Response& response)
{
    const std::string table = request.matches[1];
    std::optional<Match> match;
    if (!valid_table_name(table))
        return refuse(response, 400, "bad table name");
    if (table == account_table)
        return refuse(response, 403, "the Account table is not served");
    if (!read_match(request, response, match))
        return;
    if (table != save_table)
        return answer(response, 200, store_.read_rows(table, match ? &*match : nullptr));

    const auto account = session_of(request, response);
    if (!account)
        return;
    // A filter on the save table is accepted only when it asks for the caller's own rows.
    if (match && (match->field != save_owner_field || match->value != *account))
        return refuse(response, 403, "only your own save row");
    // The read uses this match whether or not the request gave one; without it, a request with no
    // filter would return the save rows of all accounts.
    const Match own{std::string(save_owner_field), *account};
    answer(response, 200, store_.read_rows(table, &own));
}

void HttpApi::create_rows(const httplib::Request& request, httplib::Response& response)
{
    write_rows(Write::create, request, response);
}

void HttpApi::update_rows(const httplib::Request& request, httplib::Response& response)
{
    write_rows(Write::update, request, response);
}

// Shared by create and update, which differ in the required filter, the store's write mode and the
// success status. Session and size are checked before the body is parsed, so a refused caller
// costs little.
void HttpApi::write_rows(Write write, const httplib::Request& request, httplib::Response& response)
{
    const std::string table = request.matches[1];
    std::optional<Match> match;
    if (!valid_table_name(table))
        return refuse(response, 400, "bad table name");
    if (table == account_table)
        return refuse(response, 403, "the Account table is not served");
    if (table != save_table)
        return refuse(response, 403, "content tables are read-only");
    const auto account = session_of(request, response);
    if (!account || !read_match(request, response, match))
        return;
    // Asked for even though the write takes its account from the record; the filter is compared
    // with the caller below.
    if (write == Write::update && !match)
        return refuse(response, 400, "give field and value of the rows to update");
    if (request.body.size() > SaveRecord::largest_body)
        return refuse(response, 413, "a save record is at most 4096 bytes");
    const auto record = json_body(request, response);
    if (!record)
        return;
    std::string problem;
    const auto row = SaveRecord::row_of(*record, problem);
    if (!row)
        return refuse(response, 400, problem);

    // The row must name the caller, before and after the write.
    const bool own_record = record->contains(save_owner_field) && (*row)[0] == *account;
    // Without a filter there is nothing to compare, which at this point happens for a create only.
    // The record itself must carry the owner field and its first cell must equal the session's
    // account.
    const bool own_rows = !match || (match->field == save_owner_field && match->value == *account);
    if (!own_record || !own_rows)
        return refuse(response, 403, "only your own save row");
    const auto stored = store_.write_save(*row, write == Write::create ? SaveWrite::create : SaveWrite::update);
    if (!stored)
        return refuse(response, 409, "the account has its save row; update it");
    answer(response, write == Write::create ? 201 : 200, Json::array({*stored}));
}

// Takes from the allowance of the client address, shared by registrations and name look-ups, so
// using one leaves less for the other.
bool HttpApi::lookup_allowed(const httplib::Request& request, httplib::Response& response)
{
    const auto verdict = name_lookups_.take(request.remote_addr, RateLimiter::Clock::now());
    if (verdict.allowed)
        return true;
    response.set_header("Retry-After", std::to_string(verdict.retry_after.count()));
    refuse(response, 429, "slow down");
    return false;
}

// The allowance is charged before the body is read, so malformed registrations count as well. The
// default case turns bad_name and the outcomes not listed into a 400.
void HttpApi::register_account(const httplib::Request& request, httplib::Response& response)
{
    if (!lookup_allowed(request, response))
        return;
    const auto given = credentials(request, response);
    if (!given)
        return;
    const auto result = accounts_.register_account(given->name, given->password);
    switch (result.outcome) {
    case AccountService::Outcome::accepted:
        log_.info("account registered: " + log_text(result.name));
        return answer(response, 201, Json{{"name", result.name}, {"token", result.token}});
    case AccountService::Outcome::name_taken: return refuse(response, 409, "name taken");
    case AccountService::Outcome::bad_password: return refuse(response, 400, "bad password");
    default: return refuse(response, 400, "bad name");
    }
}

void HttpApi::account_exists(const httplib::Request& request, httplib::Response& response)
{
    if (lookup_allowed(request, response))
        answer(response, 200, Json{{"exists", accounts_.exists(request.matches[1].str())}});
}

// Does not use the look-up allowance; the account service slows log-ins by account, address and
// device. The address comes from the connection and the device from the cookie, which a success
// sets anew.
void HttpApi::log_in(const httplib::Request& request, httplib::Response& response)
{
    const auto given = credentials(request, response);
    if (!given)
        return;
    const auto result = accounts_.log_in(given->name, given->password, request.remote_addr, cookie(request, device_cookie));
    switch (result.outcome) {
    case AccountService::Outcome::accepted:
        response.set_header("Set-Cookie", std::string(device_cookie) + "=" + result.device + device_cookie_attributes);
        return answer(response, 200, Json{{"name", result.name}, {"token", result.token}});
    case AccountService::Outcome::slowed:
        response.set_header("Retry-After", std::to_string(result.retry_after.count()));
        return refuse(response, 429, "slow down");
    // A bad name, a bad password and a refusal all end here, so the answer does not tell which of
    // them was wrong.
    default: return refuse(response, 401, "invalid credentials");
    }
}

// The token to close comes from the Authorization header, without a separate session check.
// Success is a 204, which has no body.
void HttpApi::log_out(const httplib::Request& request, httplib::Response& response)
{
    if (!sessions_.close(bearer_token(request)))
        return refuse(response, 401, "invalid session");
    response.status = 204;
}

} // namespace pingxi::tables
