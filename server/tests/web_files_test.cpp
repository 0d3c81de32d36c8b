// The game's page served beside the API (--web DIR): its files, with the
// types a browser needs, and nothing outside their folder.
#include "WebFiles.h"
#include "raw_connection.h"
#include "service_process.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace pingxi::tables::testing {
namespace {

using namespace std::chrono_literals;

// Builds a small page folder with a file beside it that must stay unreachable. Tests call WebFiles
// directly through get(), or run the whole service over the same folder to cover the request
// parsing as well.
class WebFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(page() / "sub");
        write(page() / "index.html", "<html>page</html>");
        write(page() / "pingxi.wasm", "wasm bytes");
        write(page() / "pingxi.js", "let page;");
        write(page() / "sub" / "index.html", "<html>sub</html>");
        // Beside the page, never to be served.
        write(folder_.path() / "secret.txt", "SECRET");
        // The path /link.txt has nothing odd in it; only resolving the link shows that it leaves
        // the folder.
        std::filesystem::create_symlink(folder_.path() / "secret.txt", page() / "link.txt");
        // A file by an API path's name: the API's answer comes first.
        write(page() / "health", "SECRET");
    }

    // One level below the temp folder, so that "/../secret.txt" would reach a file that exists: a
    // refusal is then not just a missing file.
    std::filesystem::path page() const { return folder_.path() / "page"; }
    static void write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

    // The answer to a GET of `path` as the request reader hands it on: decoded.
    struct Served {
        bool served = false;
        httplib::Response response;
    };
    // A new WebFiles is built per call, so files a test writes between calls are taken in whether
    // or not the class remembers anything from its construction.
    Served get(const std::string& path, const std::string& method = "GET", const httplib::Headers& headers = {}) const
    {
        httplib::Request request;
        request.method = method;
        request.path = path;
        request.headers = headers;
        Served out;
        out.served = WebFiles(page()).serve(request, out.response);
        return out;
    }

    pingxi::testing::TempDir folder_;
};

TEST_F(WebFilesTest, ServesThePagesFilesWithTheirTypesAndNoCaching)
{
    struct Case {
        const char* path;
        const char* body;
        const char* type;
    };
    const Case cases[] = {
        {"/", "<html>page</html>", "text/html; charset=utf-8"},
        {"/index.html", "<html>page</html>", "text/html; charset=utf-8"},
        {"/pingxi.wasm", "wasm bytes", "application/wasm"},
        {"/pingxi.js", "let page;", "text/javascript; charset=utf-8"},
        {"/sub/", "<html>sub</html>", "text/html; charset=utf-8"},
    };
    for (const Case& c : cases) {
        const Served answer = get(c.path);
        ASSERT_TRUE(answer.served) << c.path;
        EXPECT_EQ(answer.response.status, 200) << c.path;
        EXPECT_EQ(answer.response.body, c.body) << c.path;
        EXPECT_EQ(answer.response.get_header_value("Content-Type"), c.type) << c.path;
        // no-cache lets a browser keep the file but makes it ask again before use, so a name
        // without a hash can change its content.
        EXPECT_EQ(answer.response.get_header_value("Cache-Control"), "no-cache") << c.path;
        EXPECT_EQ(answer.response.get_header_value("X-Content-Type-Options"), "nosniff") << c.path;
    }
}

TEST_F(WebFilesTest, SendsAPrecompressedFileTheClientTakesWithATagAndCachingByName)
{
    // The three forms hold different text, so the body alone tells which was sent; they are not
    // real compressed data.
    write(page() / "pingxi.0123abcd.js", "hashed js");
    write(page() / "pingxi.0123abcd.js.br", "BR");
    write(page() / "pingxi.0123abcd.js.gz", "GZ");
    write(page() / "index.html.gz", "GZ index");
    // Four hex digits do not count as a content hash where eight do, so this name gets no-cache.
    // It has no compressed form either.
    write(page() / "app.12ab.js", "short hash");
    struct Case {
        const char* path;
        const char* accept;
        const char* body;
        const char* encoding;
        const char* cache;
    };
    // 365 days in seconds: 365 * 86,400 = 31,536,000. Such caching fits only names that change
    // with their content.
    const char* year = "public, max-age=31536000, immutable";
    // A weight of q=0 forbids an encoding, so the third case falls to gzip though br is listed and
    // on disk. When both are allowed br wins, even with gzip named first; "*" allows both. The
    // index page has only a .gz form, so "br, gzip" gives gzip there.
    const Case cases[] = {
        {"/pingxi.0123abcd.js", "gzip, deflate, br", "BR", "br", year},
        {"/pingxi.0123abcd.js", "gzip", "GZ", "gzip", year},
        {"/pingxi.0123abcd.js", "br;q=0, gzip;q=0.5", "GZ", "gzip", year},
        {"/pingxi.0123abcd.js", "*", "BR", "br", year},
        {"/pingxi.0123abcd.js", "identity", "hashed js", "", year},
        {"/pingxi.0123abcd.js", "", "hashed js", "", year},
        {"/", "br, gzip", "GZ index", "gzip", "no-cache"},
        {"/app.12ab.js", "br", "short hash", "", "no-cache"},
    };
    for (const Case& c : cases) {
        const Served answer = get(c.path, "GET", {{"Accept-Encoding", c.accept}});
        const std::string label = std::string(c.path) + " [" + c.accept + "]";
        ASSERT_TRUE(answer.served) << label;
        EXPECT_EQ(answer.response.status, 200) << label;
        EXPECT_EQ(answer.response.body, c.body) << label;
        // get_header_value gives an empty string for an absent header, so "" in the table means no
        // Content-Encoding was set.
        EXPECT_EQ(answer.response.get_header_value("Content-Encoding"), c.encoding) << label;
        EXPECT_EQ(answer.response.get_header_value("Cache-Control"), c.cache) << label;
        EXPECT_EQ(answer.response.get_header_value("Content-Type"),
            std::string(c.path) == "/" ? "text/html; charset=utf-8" : "text/javascript; charset=utf-8") << label;
        if (std::string(c.path) != "/app.12ab.js")
            EXPECT_EQ(answer.response.get_header_value("Vary"), "Accept-Encoding") << label;
    }
    // Each form has a tag of its own.
    const std::string plain = get("/pingxi.0123abcd.js").response.get_header_value("ETag");
    // With a shared tag, a client holding one form could be told 304 when the other was due.
    const std::string brotli = get("/pingxi.0123abcd.js", "GET", {{"Accept-Encoding", "br"}}).response.get_header_value("ETag");
    EXPECT_FALSE(plain.empty());
    EXPECT_NE(plain, brotli);
}

TEST_F(WebFilesTest, AFileTheClientHoldsAlreadyIsAnsweredNotModified)
{
    const std::string tag = get("/pingxi.wasm").response.get_header_value("ETag");
    ASSERT_TRUE(tag.starts_with("\"")) << tag;
    struct Case {
        std::string if_none_match;
        int status;
    };
    // A weak tag, a place in a list and "*" must all match; only a header without the tag gets the
    // file again.
    const Case cases[] = {{tag, 304}, {"W/" + tag, 304}, {"\"other\", " + tag, 304}, {"*", 304}, {"\"other\"", 200}};
    for (const Case& c : cases) {
        const Served answer = get("/pingxi.wasm", "GET", {{"If-None-Match", c.if_none_match}});
        EXPECT_EQ(answer.response.status, c.status) << c.if_none_match;
        EXPECT_EQ(answer.response.body.empty(), c.status == 304) << c.if_none_match;
        EXPECT_EQ(answer.response.get_header_value("ETag"), tag) << c.if_none_match;
    }
    // A new build changes the tag.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    write(page() / "pingxi.wasm", "new wasm bytes");
    EXPECT_EQ(get("/pingxi.wasm", "GET", {{"If-None-Match", tag}}).response.status, 200);
}

TEST_F(WebFilesTest, LeavesPathsOutsideTheFolderMissingFilesAndOtherMethodsUnanswered)
{
    struct Case {
        const char* path;
        const char* method;
    };
    // "/./index.html" stays inside the folder and is refused all the same, and "/sub" is refused
    // where "/sub/" is served.
    const Case cases[] = {
        {"/../secret.txt", "GET"},
        {"/sub/../../secret.txt", "GET"},
        {"/./index.html", "GET"},
        {"/..\\secret.txt", "GET"},
        {"/link.txt", "GET"}, // a link leading out of the folder
        {"/missing.js", "GET"},
        {"/sub", "GET"}, // a folder is not a file
        {"relative", "GET"},
        {"/", "POST"},
        {"/index.html", "PUT"},
    };
    for (const Case& c : cases) {
        const Served answer = get(c.path, c.method);
        EXPECT_FALSE(answer.served) << c.method << " " << c.path;
        EXPECT_EQ(answer.response.body, "") << c.method << " " << c.path;
    }
    // 11 characters, the NUL and 4 more make 16. Without the length the string would end at the
    // NUL and name /index.html, which is served.
    EXPECT_FALSE(get(std::string("/index.html\0.txt", 16)).served) << "a NUL in the path";
}

TEST_F(WebFilesTest, AFolderWithoutAPageIsRefused)
{
    EXPECT_THROW(WebFiles(folder_.path() / "sub" / "none"), std::runtime_error);
    // This folder exists but has no index.html.
    EXPECT_THROW(WebFiles(folder_.path()), std::runtime_error);
}

TEST_F(WebFilesTest, TheServiceServesThePageBesideTheApiAndNothingOutsideIt)
{
    ServiceProcess service({"--db", (folder_.path() / "tables.db").string(), "--web", page().string()});
    struct Case {
        const char* target;
        int status;
    };
    // The escapes decode to dots and slashes (%2e is ".", %2f is "/"), so those paths turn into
    // climbs only after decoding. For /health the body check below matters: 200 without SECRET
    // means the API answered, not the file.
    const Case cases[] = {
        {"/", 200},
        {"/pingxi.wasm", 200},
        {"/health", 200},
        {"/../secret.txt", 404},
        {"/%2e%2e/secret.txt", 404},
        {"/%2E%2E/%2e%2e/secret.txt", 404},
        {"/..%2fsecret.txt", 404},
        {"/sub/..%2f..%2fsecret.txt", 404},
        {"/link.txt", 404},
    };
    for (const Case& c : cases) {
        // A raw connection sends the target byte for byte, where a client library might rewrite
        // it.
        RawConnection connection(service.port());
        ASSERT_TRUE(connection.connected());
        // Connection: close asks the service to end the connection after its answer, so read_all
        // need not wait out its 10 seconds.
        ASSERT_TRUE(connection.send(std::string("GET ") + c.target + " HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n"));
        const std::string answer = connection.read_all(10s);
        EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 " + std::to_string(c.status)) << c.target;
        EXPECT_EQ(answer.find("SECRET"), std::string::npos) << c.target;
    }
    EXPECT_EQ(request_status(service.port(), "POST / HTTP/1.1\r\nHost: t\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"), 404);
}

TEST_F(WebFilesTest, TheServiceDoesNotStartOnAFolderWithoutAPage)
{
    const CommandResult result = run_program({"serve", "--db", (folder_.path() / "tables.db").string(), "--port", "0",
        "--web", (folder_.path() / "sub-none").string()});
    EXPECT_NE(result.exit_code, 0);
    EXPECT_NE(result.err.find("--web"), std::string::npos) << result.err;
}

} // namespace
} // namespace pingxi::tables::testing
