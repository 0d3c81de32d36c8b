// The service's request handling from where the HTTP library hands a request
// over: its line, headers and body (as the library has read them) made into
// the API's request, refused or answered by the API over a SQLite store.
// The input is a request as a client writes it; "@TOKEN@" in it stands for a
// live session's token, so that the save rows are reached too.
#include "AccountService.h"
#include "HttpApi.h"
#include "PasswordHasher.h"
#include "RequestHead.h"
#include "SessionTable.h"
#include "SqliteStore.h"

#include "platform/log.h"

#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

using namespace pingxi::tables;

constexpr std::size_t max_body = 64 * 1024;

std::filesystem::path new_folder()
{
    char pattern[] = "/tmp/pingxi-fuzz.XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    return pattern;
}

struct Service {
    Service()
    {
        log.set_stderr(false);
        token = accounts.register_account("fuzzer", "secret").token;
    }

    // Made before the store that lives in it.
    std::filesystem::path folder = new_folder();
    pingxi::Log log;
    SqliteStore store{folder / "tables.db", 4};
    PasswordHasher hasher{HashCost::test_minimum, 2};
    SessionTable sessions{store, std::chrono::hours(1)};
    AccountService accounts{store, hasher, sessions};
    HttpApi api{store, accounts, sessions, log};
    std::string token;
};

std::string_view line_of(std::string_view& bytes)
{
    const auto end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Service service;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (std::size_t at; (at = bytes.find("@TOKEN@")) != std::string::npos;)
        bytes.replace(at, 7, service.token);

    // The library's part, roughly: "METHOD TARGET VERSION", "name: value" lines, the body.
    std::string_view rest = bytes;
    const std::string_view first = line_of(rest);
    const auto space = first.find(' ');
    if (space == std::string_view::npos)
        return 0;
    const std::string method(first.substr(0, space));
    std::string_view target = first.substr(space + 1);
    target = target.substr(0, target.find(' '));
    httplib::Headers headers;
    for (std::string_view line = line_of(rest); !line.empty(); line = line_of(rest)) {
        const auto colon = line.find(':');
        if (colon == std::string_view::npos)
            return 0;
        std::string_view value = line.substr(colon + 1);
        while (value.starts_with(' ') || value.starts_with('\t'))
            value.remove_prefix(1);
        headers.emplace(std::string(line.substr(0, colon)), std::string(value));
    }

    httplib::Request request;
    request.remote_addr = "127.0.0.1";
    std::size_t declared = 0;
    const int refusal = RequestHead(method, std::string(target), std::move(headers)).take(request, max_body, declared);
    if (refusal != 0) {
        if (refusal != 400 && refusal != 413)
            __builtin_trap();
        return 0;
    }
    request.body = std::string(rest.substr(0, request.has_header("Content-Length") ? declared : max_body));
    httplib::Response response;
    service.api.handle(request, response);
    if (response.status < 200 || response.status > 599 || response.status == 500)
        __builtin_trap();
    return 0;
}
