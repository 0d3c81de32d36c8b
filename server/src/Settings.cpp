/*
 * Turns the command line and environment into one Settings value, or throws SettingsError with a
 * text for the user. A single table of options drives three things: reading environment variables,
 * reading flags and printing the help. Parsing applies the environment first and the flags over
 * it, gathers the remaining arguments, and only then matches them to a command and its argument
 * count. A setting added to the table is therefore parsed and documented without further code.
 */
#include "Settings.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace pingxi::tables {

namespace {

// Reads a whole number within low and high, both included. from_chars skips no white space and
// takes no plus sign, and the end check refuses trailing text, so "80x" and " 80" both fail. Empty
// text and a number too large for the type come back as errors, and an unsigned type refuses a
// minus sign rather than wrapping round.
template <typename Number>
Number number(std::string_view flag, const std::string& text, Number low, Number high)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw SettingsError(std::string(flag) + " needs a whole number from " + std::to_string(low) + " to "
            + std::to_string(high) + ", not \"" + text + "\"");
    return value;
}

// One setting. The apply functions capture nothing, which lets them be plain function pointers in
// a constant array. For an option that takes no value, apply receives an empty string.
struct Option {
    const char* flag;
    const char* variable; // null: a flag only
    const char* value;    // null: takes no value
    const char* meaning;
    void (*apply)(Settings&, const std::string&);
};

// The one list of settings: parsing and --help both read it.
const Option options[] = {
    {"--db", "PINGXI_TABLES_DB", "PATH", "SQLite database file, created when missing (default pingxi-tables.db)",
        [](Settings& s, const std::string& v) { s.database = v; }},
    {"--pg", "PINGXI_TABLES_PG", "CONNINFO",
        "PostgreSQL connection string (libpq keywords or URI); when set, used instead of --db",
        [](Settings& s, const std::string& v) { s.postgres = v; }},
    {"--host", "PINGXI_TABLES_HOST", "ADDRESS", "address to listen on (default 127.0.0.1)",
        [](Settings& s, const std::string& v) { s.host = v; }},
    {"--port", "PINGXI_TABLES_PORT", "N", "port to listen on; 0 picks a free one (default 8080)",
        [](Settings& s, const std::string& v) { s.port = number("--port", v, 0, 65535); }},
    {"--tls-cert", "PINGXI_TABLES_TLS_CERT", "FILE", "PEM certificate chain; with --tls-key, serve HTTPS only",
        [](Settings& s, const std::string& v) { s.tls_certificate = v; }},
    {"--tls-key", "PINGXI_TABLES_TLS_KEY", "FILE", "PEM private key of the certificate",
        [](Settings& s, const std::string& v) { s.tls_key = v; }},
    {"--web", "PINGXI_TABLES_WEB", "DIR", "serve the game's page from DIR on the same origin (scripts/web builds it)",
        [](Settings& s, const std::string& v) { s.web_dir = v; }},
    {"--workers", "PINGXI_TABLES_WORKERS", "N", "worker threads; a request reaches one once it has arrived whole (default 32)",
        [](Settings& s, const std::string& v) { s.workers = number<std::size_t>("--workers", v, 1, 1024); }},
    {"--max-body", "PINGXI_TABLES_MAX_BODY", "BYTES", "largest request body; larger ones get 413 (default 1048576)",
        [](Settings& s, const std::string& v) {
            // From 1 KiB to 1 GiB.
            s.max_body_bytes = number<std::size_t>("--max-body", v, 1024, std::size_t{1} << 30);
        }},
    {"--body-budget", "PINGXI_TABLES_BODY_BUDGET", "BYTES",
        "request body bytes held at once over all connections; beyond it requests get 503 (default 268435456)",
        [](Settings& s, const std::string& v) {
            // From 1 MiB to 1 TiB. The shift is done in std::size_t, since 1 << 40 would overflow
            // an int.
            s.body_budget_bytes = number<std::size_t>("--body-budget", v, std::size_t{1} << 20, std::size_t{1} << 40);
        }},
    {"--connections-per-address", "PINGXI_TABLES_CONNECTIONS_PER_ADDRESS", "N",
        "connections one client address may hold open; more are closed at once (default 256)",
        [](Settings& s, const std::string& v) {
            s.connections_per_address = number<std::size_t>("--connections-per-address", v, 1, 1000000);
        }},
    {"--metrics-port", "PINGXI_TABLES_METRICS_PORT", "N",
        "serve /metrics on this port (plain HTTP, on --metrics-host) instead of the API's",
        [](Settings& s, const std::string& v) { s.metrics_port = number("--metrics-port", v, 0, 65535); }},
    {"--metrics-host", "PINGXI_TABLES_METRICS_HOST", "ADDRESS", "address of --metrics-port (default 127.0.0.1)",
        [](Settings& s, const std::string& v) { s.metrics_host = v; }},
    {"--read-timeout", "PINGXI_TABLES_READ_TIMEOUT", "SECONDS", "time allowed to receive a whole request, from its first byte (default 5)",
        [](Settings& s, const std::string& v) { s.read_timeout_seconds = number("--read-timeout", v, 1, 3600); }},
    {"--write-timeout", "PINGXI_TABLES_WRITE_TIMEOUT", "SECONDS", "time allowed to send a response (default 5)",
        [](Settings& s, const std::string& v) { s.write_timeout_seconds = number("--write-timeout", v, 1, 3600); }},
    {"--session-hours", "PINGXI_TABLES_SESSION_HOURS", "HOURS", "how long a login's session token lasts (default 168)",
        [](Settings& s, const std::string& v) {
            // At most 8784 hours, the length of a leap year.
            s.session_hours = number<std::int64_t>("--session-hours", v, 1, 24 * 366);
        }},
    {"--concurrent-hashes", "PINGXI_TABLES_CONCURRENT_HASHES", "N",
        "password hashes computed at once; each takes 64 MiB (default 2)",
        [](Settings& s, const std::string& v) {
            // At 64 MiB each, the upper limit of 64 hashes comes to 4 GiB of memory.
            s.concurrent_hashes = number<std::size_t>("--concurrent-hashes", v, 1, 64);
        }},
    // No environment variable, so that a deployment cannot inherit it by accident.
    {"--test-hash-cost", nullptr, nullptr,
        "FOR TESTS ONLY: hash passwords at libsodium's minimum cost instead of argon2id's interactive limits; "
        "never use it where real passwords are kept",
        [](Settings& s, const std::string&) { s.hash_cost = HashCost::test_minimum; }},
};

// Matches the whole flag, so a shortened form such as "--work" is unknown. The pointer leads into
// the static table and stays valid; null means no such flag.
const Option* find_option(std::string_view flag)
{
    for (const auto& option : options)
        if (flag == option.flag)
            return &option;
    return nullptr;
}

} // namespace

// The order of the steps sets the precedence: each apply overwrites the field, so flags win by
// coming after the environment, and of a flag given twice the last one wins. The command is
// resolved last, which lets settings stand before, between or after its arguments.
Settings Settings::parse(const std::vector<std::string>& args, const Environment& environment)
{
    Settings settings;
    if (args.empty())
        throw SettingsError("no command given; try --help");
    // A variable set to empty text counts as not set and leaves the default. Values go through the
    // same apply as the flags, so a range error names the flag even when the value came from the
    // environment.
    for (const auto& option : options)
        if (option.variable)
            if (const auto value = environment(option.variable); value && !value->empty())
                option.apply(settings, *value);

    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Ends parsing at once: later arguments are not looked at, and no command is needed.
        if (arg == "--help" || arg == "-h") {
            settings.command = Command::help;
            return settings;
        }
        // Only two dashes mark a setting. Anything else, a single dash included, is kept as the
        // command or one of its arguments.
        if (!arg.starts_with("--")) {
            positional.push_back(arg);
            continue;
        }
        // Split at the first "=" only, so "--pg=host=db" gives the flag "--pg" and the value
        // "host=db". Without "=", find returns npos and substr yields the whole argument.
        const auto equals = arg.find('=');
        const std::string flag = arg.substr(0, equals);
        const Option* option = find_option(flag);
        if (!option)
            throw SettingsError("unknown setting " + flag + "; try --help");
        std::string value;
        // "--test-hash-cost=1" is refused here. Without "=", the next argument is left alone and
        // read in its own turn.
        if (!option->value) {
            if (equals != std::string::npos)
                throw SettingsError(flag + " takes no value");
        } else if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // Takes the next argument whatever it looks like, even one that starts with "--", and
            // moves i past it so that it is not read again.
            value = args[++i];
        } else {
            throw SettingsError(flag + " needs a value: " + option->value);
        }
        option->apply(settings, value);
    }

    // A command's shape; the argument count leaves out the command's own name.
    struct Form {
        const char* name;
        Command command;
        std::size_t arguments;
        const char* usage;
    };
    static constexpr Form forms[] = {
        {"serve", Command::serve, 0, "serve"},
        {"import", Command::import_table, 2, "import <table> <file.csv>"},
        {"export", Command::export_table, 1, "export <table>"},
        {"list", Command::list_tables, 0, "list"},
        {"backup", Command::backup, 1, "backup <file>"},
    };
    if (positional.empty())
        throw SettingsError("no command given; try --help");
    for (const auto& form : forms) {
        if (positional[0] != form.name)
            continue;
        // The name itself takes one place: import needs three entries, the command, the table and
        // the file. Too many are refused as well as too few.
        if (positional.size() != form.arguments + 1)
            throw SettingsError(std::string("usage: pingxi-tables ") + form.usage + " [settings]");
        settings.command = form.command;
        // The argument of backup is a file, while import and export name a table first.
        if (form.command == Command::backup)
            settings.backup_file = positional[1];
        else if (form.arguments >= 1)
            settings.table = positional[1];
        if (form.arguments >= 2)
            settings.csv_file = positional[2];
        // True when just one of the two is set. It waits until environment and flags are both
        // applied, so the certificate may come from one and the key from the other.
        if (settings.tls_certificate.empty() != settings.tls_key.empty())
            throw SettingsError("--tls-cert and --tls-key go together");
        return settings;
    }
    throw SettingsError("unknown command \"" + positional[0] + "\"; try --help");
}

std::string Settings::help()
{
    std::string text =
        "usage: pingxi-tables <command> [settings]\n"
        "\n"
        "The game's table service: an HTTP JSON API for its tables and accounts.\n"
        "\n"
        "commands:\n"
        "  serve                      serve the API until SIGTERM or SIGINT, then finish the\n"
        "                             requests in flight and stop\n"
        "  import <table> <file.csv>  replace a content table from a CSV file (first line: the\n"
        "                             field names); a bad file changes nothing\n"
        "  export <table>             write a table as CSV to stdout\n"
        "  list                       list the tables and their row counts\n"
        "  backup <file>              copy the SQLite database to <file> while it is in use\n"
        "                             (for PostgreSQL use pg_dump)\n"
        "The admin commands (import, export, list, backup) work on the storage directly.\n"
        "\n"
        "settings (a flag wins over its environment variable):\n";
    // Defaults are written by hand in each meaning text, so a changed default in Settings needs
    // its text changed too.
    for (const auto& option : options) {
        std::string flag = std::string("  ") + option.flag + (option.value ? std::string(" ") + option.value : "");
        text += flag + "\n      " + option.meaning + "\n";
        text += option.variable ? std::string("      environment: ") + option.variable + "\n"
                                : std::string("      flag only\n");
    }
    text += "  --help\n      this text\n";
    return text;
}

} // namespace pingxi::tables
