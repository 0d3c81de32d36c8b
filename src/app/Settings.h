#pragma once

#include <filesystem>
#include <string>

namespace pingxi {

// The program's settings (CommandLine reads them from the flags and the
// environment).
struct Settings {
    std::filesystem::path data_dir;
    std::filesystem::path content_dir;
    std::string tables_url;               // empty: in-process tables
    std::filesystem::path tables_ca_file; // empty: the system's certificates
    std::string bikes_url;                // empty: the content's bikes/ fixture
    std::string bikes_feed;               // a BikeFeed name
    std::string camera;                   // empty: the simulated tracker
};

} // namespace pingxi
