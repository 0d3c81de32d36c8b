#include "WebFiles.h"

#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

namespace pingxi::tables {

namespace {

const char* content_type(const std::filesystem::path& file)
{
    struct Type {
        std::string_view extension;
        const char* type;
    };
    // Browsers compile wasm as it streams in only when it says what it is.
    static constexpr Type types[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".png", "image/png"},
    };
    const std::string extension = file.extension().string();
    for (const auto& [known, type] : types)
        if (extension == known)
            return type;
    return "application/octet-stream";
}

// The path's segments are plain names: no "..", ".", NUL or backslash. The
// path has been percent-decoded already, so "%2e%2e" and "..%2f" are caught too.
bool plain_path(std::string_view path)
{
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos
        || path.find('\\') != std::string_view::npos)
        return false;
    std::size_t start = 1;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment == ".." || segment == ".")
            return false;
        start = end + 1;
    }
    return true;
}

bool inside(const std::filesystem::path& folder, const std::filesystem::path& file)
{
    const auto [folder_end, file_end] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return folder_end == folder.end() && file_end != file.end();
}

} // namespace

WebFiles::WebFiles(const std::filesystem::path& folder)
{
    std::error_code error;
    folder_ = std::filesystem::canonical(folder, error);
    if (error || !std::filesystem::is_regular_file(folder_ / "index.html"))
        throw std::runtime_error("--web: no index.html in " + folder.string());
}

bool WebFiles::serve(const httplib::Request& request, httplib::Response& response) const
{
    if (request.method != "GET" || !plain_path(request.path))
        return false;
    std::string relative = request.path.substr(1);
    if (relative.empty() || relative.back() == '/')
        relative += "index.html";
    std::error_code error;
    // A link inside the folder may not lead out of it.
    const auto file = std::filesystem::canonical(folder_ / relative, error);
    if (error || !inside(folder_, file) || !std::filesystem::is_regular_file(file, error))
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::string body{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    response.status = 200;
    // A new build must reach the player on the next load; nothing is sniffed.
    response.set_header("Cache-Control", "no-cache");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_content(std::move(body), content_type(file));
    return true;
}

} // namespace pingxi::tables
