#pragma once

#include <filesystem>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace pingxi::tables {

// The game's page (index.html, pingxi.js, pingxi.wasm, pingxi.data) served
// from a folder on the service's own origin, so that the page reaches the
// tables without cross-origin requests.
class WebFiles {
public:
    // Throws std::runtime_error when the folder holds no index.html.
    explicit WebFiles(const std::filesystem::path& folder);

    // Answers a GET of a file under the folder ("/" and paths ending in "/"
    // mean their index.html) and returns true. Returns false, answering
    // nothing, for other methods, for paths that step out of the folder
    // (a ".." segment, also once decoded, or a link leading outside) and for
    // files that are not there.
    bool serve(const httplib::Request& request, httplib::Response& response) const;

private:
    std::filesystem::path folder_;
};

} // namespace pingxi::tables
