/*
 * Covers both halves of talking to the table store: building a request and reading what comes
 * back. A TableRequest factory yields a target that is already encoded, and the same request is
 * later passed to read_table_answer with the status, body and wait, since an answer is read by
 * what was asked. Each test walks a table of cases.
 */
#include "platform/table_requests.h"

#include <gtest/gtest.h>

namespace pingxi {
namespace {

// A slash inside a name becomes %2F, so "../x" stays one path segment, and 平溪 gives six escapes,
// one per UTF-8 byte. Account names are lower-cased too.
TEST(TableRequests, TargetsEncodeEverythingButTheUnreservedCharacters)
{
    struct Case {
        TableRequest request;
        std::string target;
    } cases[] = {
        {TableRequest::get_table("NorTalk_PingXi"), "/v1/tables/NorTalk_PingXi/rows"},
        {TableRequest::get_objects("AccountData", "Account", "a&b=c d"), "/v1/tables/AccountData/rows?field=Account&value=a%26b%3Dc%20d"},
        {TableRequest::get_table("平溪"), "/v1/tables/%E5%B9%B3%E6%BA%AA/rows"},
        {TableRequest::get_table("../x~y.z-1"), "/v1/tables/..%2Fx~y.z-1/rows"},
        {TableRequest::account_exists("Nor"), "/v1/accounts/nor"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.request.target, c.target);
}

// A refused login (401, 429) counts as an answer with accepted false, whereas a 200 login lacking
// a token counts as failed.
TEST(TableRequests, AnswersAreReadAsTheStoreDescribesThem)
{
    const TableRequest login = TableRequest::login("Nor", "secret");
    struct Case {
        const char* name;
        TableRequest request;
        long status;
        const char* body;
        // Passing -1 leaves retry_after out of the payload; 30 is carried into it.
        long retry_after;
        bool failed;
        std::string payload;
        std::string token;
    } cases[] = {
        {"rows as they came", TableRequest::get_table("Shop"), 200, R"([["a",1]])", -1, false, R"([["a",1]])", ""},
        {"rows that are not an array", TableRequest::get_table("Shop"), 200, R"({"a":1})", -1, true, "", ""},
        {"a server error", TableRequest::get_table("Shop"), 500, R"({"error":"down"})", -1, true, "", ""},
        {"an accepted login", login, 200, R"({"name":"nor","token":"t0k"})", -1, false, R"({"name":"nor","accepted":true})", "t0k"},
        {"an accepted login without a session", login, 200, R"({"name":"nor"})", -1, true, "", ""},
        {"a slowed login", login, 429, R"({"error":"wait"})", 30, false,
            R"({"name":"nor","accepted":false,"error":"wait","retry_after":30})", ""},
        {"a refused login without words", login, 401, "", -1, false, R"({"name":"nor","accepted":false,"error":"HTTP 401"})", ""},
    };
    for (const Case& c : cases) {
        const TableAnswer answer = read_table_answer(c.request, c.status, c.body, c.retry_after);
        EXPECT_EQ(answer.failed, c.failed) << c.name;
        if (!c.failed)
            EXPECT_EQ(answer.response.payload, c.payload) << c.name;
        EXPECT_EQ(answer.session_token, c.token) << c.name;
        EXPECT_EQ(answer.response.kind, c.request.kind) << c.name;
    }
}

} // namespace
} // namespace pingxi
