// The service's request handling: bytes as a client would send them on a
// connection, read into requests and answered by the API over a SQLite
// store. "@TOKEN@" in the input stands for a live session's token, so that
// the save rows are reached too.
#include "AccountService.h"
#include "HttpApi.h"
#include "PasswordHasher.h"
#include "RequestReader.h"
#include "SessionTable.h"
#include "SqliteStore.h"

#include "platform/log.h"

#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace pingxi::tables;

struct Service {
    Service()
    {
        char pattern[] = "/tmp/pingxi-fuzz.XXXXXX";
        folder = mkdtemp(pattern);
        log.set_stderr(false);
        token = accounts.register_account("fuzzer", "secret").token;
    }

    std::filesystem::path folder;
    pingxi::Log log;
    SqliteStore store{folder / "tables.db", 4};
    PasswordHasher hasher{HashCost::test_minimum, 2};
    SessionTable sessions{store, std::chrono::hours(1)};
    AccountService accounts{store, hasher, sessions};
    HttpApi api{store, accounts, sessions, log};
    std::string token;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Service service;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (std::size_t at; (at = bytes.find("@TOKEN@")) != std::string::npos;)
        bytes.replace(at, 7, service.token);

    RequestReader reader(64 * 1024);
    std::string_view left = bytes;
    for (int requests = 0; !left.empty() && requests < 16; ++requests) {
        std::size_t used = 0;
        const auto state = reader.feed(left, used);
        left.remove_prefix(used);
        if (state != RequestReader::State::complete)
            break;
        httplib::Request request = std::move(reader.request());
        request.remote_addr = "127.0.0.1";
        httplib::Response response;
        service.api.handle(request, response);
        if (response.status < 200 || response.status > 599 || response.status == 500)
            __builtin_trap();
        reader.reset();
    }
    return 0;
}
