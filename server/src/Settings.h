#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pingxi::tables {

enum class Command { help, serve, import_table, export_table, list_tables, backup };

// How hard a password hash is to compute. Only tests choose the minimum.
enum class HashCost { interactive, test_minimum };

// A command line or environment that cannot be used; the text says why.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Everything the program can be told: a command, its arguments and the
// settings, from flags and environment variables (there is no file).
class Settings {
public:
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    // Flags win over the environment, the environment over the defaults.
    static Settings parse(const std::vector<std::string>& args, const Environment& environment);
    static std::string help();

    Command command = Command::help;
    std::string table;
    std::filesystem::path csv_file;
    std::filesystem::path backup_file;

    std::filesystem::path database = "pingxi-tables.db";
    // May hold a password: it is never logged.
    std::string postgres;
    std::string host = "127.0.0.1";
    int port = 8080;
    std::filesystem::path tls_certificate;
    std::filesystem::path tls_key;
    std::filesystem::path web_dir; // the game's page, served beside the API; empty: none
    std::size_t workers = 32;
    std::size_t max_body_bytes = 1 << 20;
    std::size_t body_budget_bytes = std::size_t{256} << 20;
    std::size_t connections_per_address = 256;
    int metrics_port = -1; // -1: /metrics on the API's port
    std::string metrics_host = "127.0.0.1";
    int read_timeout_seconds = 5;
    int write_timeout_seconds = 5;
    std::int64_t session_hours = 168;
    std::size_t concurrent_hashes = 2;
    HashCost hash_cost = HashCost::interactive;
};

} // namespace pingxi::tables
