#include "WebFiles.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <regex>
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

// A name the page's build gives a file whose content it hashes: NAME.HASH.EXT,
// with at least 8 hex digits between two dots. Such a file never changes.
bool hashed_name(const std::string& name)
{
    static const std::regex hashed(R"(.*\.[0-9a-fA-F]{8,}\..*)");
    return std::regex_match(name, hashed);
}

// True when Accept-Encoding takes `coding` (by name or "*"), not at q=0.
bool accepts(const std::string& header, std::string_view coding)
{
    bool any = false;
    std::size_t start = 0;
    while (start < header.size()) {
        const std::size_t end = std::min(header.find(',', start), header.size());
        std::string item = header.substr(start, end - start);
        start = end + 1;
        std::transform(item.begin(), item.end(), item.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::erase(item, ' ');
        std::erase(item, '\t');
        const auto semicolon = item.find(';');
        const std::string name = item.substr(0, semicolon);
        bool refused = false;
        if (semicolon != std::string::npos) {
            const std::string parameter = item.substr(semicolon + 1);
            refused = parameter.starts_with("q=") && std::strtod(parameter.c_str() + 2, nullptr) <= 0;
        }
        if (name == coding)
            return !refused;
        if (name == "*")
            any = !refused;
    }
    return any;
}

// A strong validator from the file's size and time of change.
std::string entity_tag(const std::filesystem::path& file, std::string_view coding)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    const auto changed = std::filesystem::last_write_time(file, error).time_since_epoch().count();
    char text[64];
    std::snprintf(text, sizeof text, "\"%llx-%llx", static_cast<unsigned long long>(size),
        static_cast<unsigned long long>(changed));
    return std::string(text) + (coding.empty() ? "" : "-") + std::string(coding) + "\"";
}

bool matches(const std::string& if_none_match, const std::string& tag)
{
    if (if_none_match.find('*') != std::string::npos)
        return true;
    // Weak comparison, as for GET: W/"x" matches "x" too.
    return if_none_match.find(tag) != std::string::npos;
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
    // The page's build puts FILE.br and FILE.gz beside FILE; one is sent
    // when the client takes it.
    struct Coding {
        const char* name;
        const char* suffix;
    };
    static constexpr Coding codings[] = {{"br", ".br"}, {"gzip", ".gz"}};
    const std::string accepted = request.get_header_value("Accept-Encoding");
    std::filesystem::path chosen = file;
    std::string coding;
    bool has_variants = false;
    for (const auto& [name, suffix] : codings) {
        auto variant = file;
        variant += suffix;
        if (!std::filesystem::is_regular_file(variant, error) || !inside(folder_, std::filesystem::canonical(variant, error)))
            continue;
        has_variants = true;
        if (coding.empty() && accepts(accepted, name)) {
            chosen = variant;
            coding = name;
        }
    }
    const std::string tag = entity_tag(chosen, coding);
    // A file whose name holds its hash is kept for a year; the rest (index.html)
    // is asked after on every load, so that a new build reaches the player.
    response.set_header("Cache-Control", hashed_name(file.filename().string()) ? "public, max-age=31536000, immutable" : "no-cache");
    response.set_header("ETag", tag);
    if (has_variants)
        response.set_header("Vary", "Accept-Encoding");
    response.set_header("X-Content-Type-Options", "nosniff");
    if (request.has_header("If-None-Match") && matches(request.get_header_value("If-None-Match"), tag)) {
        response.status = 304;
        return true;
    }
    std::ifstream in(chosen, std::ios::binary);
    if (!in)
        return false;
    std::string body{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    response.status = 200;
    if (!coding.empty())
        response.set_header("Content-Encoding", coding);
    response.set_content(std::move(body), content_type(file));
    return true;
}

} // namespace pingxi::tables
