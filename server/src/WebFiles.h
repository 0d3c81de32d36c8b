#pragma once

#include <filesystem>

namespace httplib {
class Server;
}

namespace pingxi::tables {

// Serves the game's page (index.html, pingxi.js, pingxi.wasm, pingxi.data)
// from `folder` on the service's own origin, so that the page reaches the
// tables without cross-origin requests. Paths outside the folder are refused;
// the API's paths stay the API's. Throws when the folder cannot be served.
void mount_web_files(httplib::Server& server, const std::filesystem::path& folder);

} // namespace pingxi::tables
