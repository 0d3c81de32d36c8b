// The program. Until the desktop front end is built it runs a headless demo:
// it opens the progress store and the table store on their embedded
// defaults (or the table service given by --tables), lets the content loader fetch the story tables through the frame
// loop, and prints the lines the guide would say at the start of a first run.
#include "app/Settings.h"
#include "platform/curl/http_tables.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/sqlite/sqlite_pref_storage.h"
#include "platform/sqlite/sqlite_tables.h"
#include "platform/world.h"
#include "state/LoadGoogle.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

using namespace pingxi;

namespace {

void say(const char* who, const std::optional<std::string>& line)
{
    std::printf("%s%s\n", who, line.value_or("").c_str());
}

// Each request to the table service gets this long in all.
constexpr std::chrono::seconds tables_timeout(15);

// The table service when one is set, else the in-process store seeded from
// the content; null, with the reason on stderr, when neither can be used.
std::unique_ptr<RemoteTables> open_tables(const Settings& settings, Log& log)
{
    if (!settings.tables_url.empty()) {
        if (const std::string error = HttpTables::address_error(settings.tables_url); !error.empty()) {
            std::fprintf(stderr, "pingxi: --tables: %s\n", error.c_str());
            return nullptr;
        }
        if (!settings.tables_ca_file.empty() && !std::filesystem::is_regular_file(settings.tables_ca_file)) {
            std::fprintf(stderr, "pingxi: --tables-ca: no such file %s\n", settings.tables_ca_file.c_str());
            return nullptr;
        }
        HttpTables::Options options;
        options.address = settings.tables_url;
        options.ca_file = settings.tables_ca_file;
        options.total_timeout = tables_timeout;
        return std::make_unique<HttpTables>(std::move(options), log);
    }
    if (!std::filesystem::is_directory(settings.content_dir / "tables")) {
        std::fprintf(stderr, "pingxi: no content tables in %s (set --content)\n", settings.content_dir.c_str());
        return nullptr;
    }
    auto tables = SqliteTables::open(settings.data_dir / "tables.db", settings.content_dir, log);
    if (!tables)
        std::fprintf(stderr, "pingxi: cannot open the table store in %s\n", settings.data_dir.c_str());
    return tables;
}

int run(const Settings& settings)
{
    std::error_code error;
    std::filesystem::create_directories(settings.data_dir, error);
    if (error) {
        std::fprintf(stderr, "pingxi: cannot use the data folder %s: %s\n", settings.data_dir.c_str(),
            error.message().c_str());
        return 1;
    }
    Log log;
    log.open_file(settings.data_dir / "pingxi.log");
    PrefStore prefs(SqlitePrefStorage::open(settings.data_dir / "prefs.db", log));
    auto tables = open_tables(settings, log);
    if (!tables)
        return 1;
    World world(World::Services{log, prefs, *tables});

    auto& map = world.create("Map");
    auto& tandro = map.add_component<Component>();
    auto& loader = map.add_component<LoadGoogle>();
    loader.Tandro = &tandro;
    // The service answers over the network: frames run at their pace until
    // its answers are in or its requests have timed out.
    const auto deadline = std::chrono::steady_clock::now() + tables_timeout + std::chrono::seconds(1);
    while (!(LoadGoogle::NorContent && LoadGoogle::AnswerContent) && std::chrono::steady_clock::now() < deadline) {
        world.tick(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    if (!LoadGoogle::NorContent || !LoadGoogle::AnswerContent) {
        std::fprintf(stderr, "pingxi: the story tables did not arrive (see %s)\n",
            (settings.data_dir / "pingxi.log").c_str());
        return 1;
    }

    std::puts("pingxi: the desktop front end is not built yet; this is a headless run of the story content.");
    std::puts("The guide's opening lines:");
    say("N>", loader.Read(1, 1));
    say("N>", loader.Read(1, 2));
    for (int column = 1; column <= 5; ++column)
        say("N>", loader.Read(3, column));
    std::puts("The answers she offers:");
    for (int column = 1; column <= 3; ++column)
        say("  - ", loader.ReadAnswer(0, column));
    std::puts("In the title box:");
    say("  ", loader.Read(5, 1));
    std::printf("Progress is kept in %s\n", (settings.data_dir / "prefs.db").c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    auto settings = Settings::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!settings) {
        std::fprintf(stderr, "pingxi: %s\n%s", error.c_str(), Settings::usage());
        return 2;
    }
    if (settings->show_help) {
        std::fputs(Settings::usage(), stdout);
        return 0;
    }
    return run(*settings);
}
