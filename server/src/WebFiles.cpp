#include "WebFiles.h"

#include <httplib.h>

#include <stdexcept>

namespace pingxi::tables {

void mount_web_files(httplib::Server& server, const std::filesystem::path& folder)
{
    if (!std::filesystem::is_regular_file(folder / "index.html"))
        throw std::runtime_error("--web: no index.html in " + folder.string());
    // A new build must reach the player on the next load; nothing is sniffed.
    const httplib::Headers headers{{"Cache-Control", "no-cache"}, {"X-Content-Type-Options", "nosniff"}};
    if (!server.set_mount_point("/", folder.string(), headers))
        throw std::runtime_error("--web: cannot serve " + folder.string());
    // Browsers compile wasm as it streams in only when it says what it is.
    server.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
    server.set_file_extension_and_mimetype_mapping("data", "application/octet-stream");
}

} // namespace pingxi::tables
