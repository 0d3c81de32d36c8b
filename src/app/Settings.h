#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pingxi {

// The program's settings, from command-line flags, then environment
// variables, then the embedded defaults. There is no configuration file.
struct Settings {
    std::filesystem::path data_dir;    // --data-dir, PINGXI_DATA_DIR
    std::filesystem::path content_dir; // --content, PINGXI_CONTENT_DIR
    std::string tables_url;            // --tables, PINGXI_TABLES_URL; empty: in-process tables
    std::filesystem::path tables_ca_file; // --tables-ca, PINGXI_TABLES_CA_FILE; empty: the system's certificates
    std::string bikes_url;             // --bikes, PINGXI_BIKES_URL; empty: the content's bikes/ fixture
    std::string bikes_feed = "rent-data"; // --bikes-feed, PINGXI_BIKES_FEED: rent-data, youbike2 or gbfs
    std::string camera;                // --camera, PINGXI_CAMERA; empty: the simulated tracker
    bool show_help = false;

    // Null with `error` set when the command line is wrong.
    static std::optional<Settings> parse(const std::vector<std::string>& arguments, std::string& error);
    static const char* usage();
};

} // namespace pingxi
