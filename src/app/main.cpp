// The program. Until the desktop front end is built it runs a headless demo:
// it opens the progress store and the table store on their embedded
// defaults, lets the content loader fetch the story tables through the frame
// loop, and prints the lines the guide would say at the start of a first run.
#include "app/Settings.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/sqlite/sqlite_pref_storage.h"
#include "platform/sqlite/sqlite_tables.h"
#include "platform/world.h"
#include "state/LoadGoogle.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

using namespace pingxi;

namespace {

void say(const char* who, const std::optional<std::string>& line)
{
    std::printf("%s%s\n", who, line.value_or("").c_str());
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
    if (!std::filesystem::is_directory(settings.content_dir / "tables")) {
        std::fprintf(stderr, "pingxi: no content tables in %s (set --content)\n", settings.content_dir.c_str());
        return 1;
    }
    if (!settings.tables_url.empty()) {
        std::fprintf(stderr, "pingxi: the table service backend is not built into this version yet\n");
        return 1;
    }

    Log log;
    log.open_file(settings.data_dir / "pingxi.log");
    PrefStore prefs(SqlitePrefStorage::open(settings.data_dir / "prefs.db", log));
    auto tables = SqliteTables::open(settings.data_dir / "tables.db", settings.content_dir, log);
    if (!tables) {
        std::fprintf(stderr, "pingxi: cannot open the table store in %s\n", settings.data_dir.c_str());
        return 1;
    }
    World world(World::Services{log, prefs, *tables});

    auto& map = world.create("Map");
    auto& tandro = map.add_component<Component>();
    auto& loader = map.add_component<LoadGoogle>();
    loader.Tandro = &tandro;
    for (int frame = 0; frame < 10 && !(LoadGoogle::NorContent && LoadGoogle::AnswerContent); ++frame)
        world.tick(1.0f / 60.0f);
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
