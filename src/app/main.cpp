// The program: the game in a window, a headless run of a script (for tests
// and screenshots), or a check of the authored content tables.
#include "app/CommandLine.h"
#include "app/art/ArtBook.h"
#include "app/camera/camera_commands.h"
#include "app/content_check.h"
#include "app/game_session.h"
#include "app/keepsake_file.h"
#include "app/render_front_end.h"
#include "app/transcript.h"
#include "app/content/CollectionContent.h"
#include "map/BikeShare.h"
#include "platform/data_folder.h"
#include "platform/ar/simulated_tracker.h"
#include "platform/credentials/open_credentials.h"
#include "platform/curl/curl_http_client.h"
#include "platform/curl/http_tables.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/sqlite/sqlite_pref_storage.h"
#include "platform/sqlite/sqlite_tables.h"
#include "platform/ui/ui_pointer.h"
#include "platform/world.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace pingxi;

namespace {

// Each request to the table service gets this long in all.
constexpr std::chrono::seconds tables_timeout(15);

// The table service when one is set, else the in-process store seeded from
// the content; null, with `error` set, when neither can be used.
std::unique_ptr<RemoteTables> open_tables(const Settings& settings, Log& log, std::string& error)
{
    if (!settings.tables_url.empty()) {
        if (error = HttpTables::address_error(settings.tables_url); !error.empty()) {
            error = "--tables: " + error;
            return nullptr;
        }
        if (!settings.tables_ca_file.empty() && !std::filesystem::is_regular_file(settings.tables_ca_file)) {
            error = "--tables-ca: no such file " + settings.tables_ca_file.string();
            return nullptr;
        }
        HttpTables::Options options;
        options.address = settings.tables_url;
        options.ca_file = settings.tables_ca_file;
        options.total_timeout = tables_timeout;
        return std::make_unique<HttpTables>(std::move(options), log);
    }
    if (!std::filesystem::is_directory(settings.content_dir / "tables")) {
        error = "no content tables in " + settings.content_dir.string() + " (set --content)";
        return nullptr;
    }
    return SqliteTables::open(settings.data_dir / "tables.db", settings.content_dir, log, &error);
}

// The bike-share service from the settings: its address (the content's
// fixture when none is set) and feed; false, with `error` set, when unusable.
bool bike_share(const Settings& settings, BikeShare& bikes, std::string& error)
{
    bikes.address = settings.bikes_url.empty() ? "file://" + std::filesystem::absolute(settings.content_dir / "bikes").lexically_normal().string()
                                               : settings.bikes_url;
    while (bikes.address.ends_with('/'))
        bikes.address.pop_back();
    if (error = CurlHttpClient::address_error(bikes.address); !error.empty()) {
        error = "--bikes: " + error;
        return false;
    }
    const auto feed = BikeFeed::kind_named(settings.bikes_feed);
    if (!feed) {
        error = "--bikes-feed takes " + BikeFeed::names() + ", not " + settings.bikes_feed;
        return false;
    }
    bikes.feed = *feed;
    return true;
}

// The investigation view's tracker, which is live only while that view is open.
SimulatedTracker* live_tracker(World& world) { return dynamic_cast<SimulatedTracker*>(ArTracker::find(world)); }

int fail(const std::string& error)
{
    std::fprintf(stderr, "pingxi: %s\n", error.c_str());
    return 1;
}

int play(const Settings& settings, const RenderOptions& options, const ProgramOptions& program)
{
    std::string error;
    // Checks the data folder, the map, the font, the script and the display
    // before anything is written.
    auto front_end = FrontEnd::open(settings, options, error);
    if (!front_end)
        return fail(error);
    if (error = claim_data_folder(settings.data_dir); !error.empty())
        return fail(error);

    // The handwritten titles of the photographs are lettered with the same face.
    ArtBook art(front_end->glyphs());
    // The camera is checked with the rest of the set-up, before anything is written.
    std::function<ArTracker&(SceneObject&)> camera_tracker;
    if (!settings.camera.empty() && !(camera_tracker = camera_tracking(settings.camera, art, error)))
        return fail(error);

    Log log;
    log.open_file(settings.data_dir / "pingxi.log");
    // A failure's one line on stderr is not buried under the diagnostics.
    if (!program.verbose)
        log.set_stderr_level(Log::Level::warning);
    // Declared before the store, whose last commit it may still be told of.
    std::unique_ptr<Transcript> transcript;
    // Never a run whose progress is lost at its end without a word.
    std::unique_ptr<PrefStorage> storage = SqlitePrefStorage::open(settings.data_dir / "prefs.db", log, &error);
    if (!storage)
        return fail(error);
    if (!program.transcript.empty()) {
        if (!(transcript = Transcript::open(program.transcript, error)))
            return fail(error);
        storage = transcript->watch(std::move(storage));
    }
    PrefStore prefs(std::move(storage));
    auto tables = open_tables(settings, log, error);
    if (!tables)
        return fail(error);

    auto credentials = open_credentials(settings.data_dir, log);
    BikeShare bikes;
    if (!bike_share(settings, bikes, error))
        return fail(error);
    CurlHttpClient http({});
    bikes.http = &http;

    auto session = GameSession::start({settings.content_dir, art, front_end->map(), front_end->projection(), program.scene,
                                          credentials.get(), &bikes, camera_tracker,
                                          [&settings](const RgbaImage& picture, std::string& where) {
                                              return keep_keepsake(picture, settings.data_dir, where);
                                          },
                                          program.seed},
        World::Services{log, prefs, *tables}, error);
    if (!session)
        return fail(error);
    World& world = session->world();
    if (transcript) {
        std::vector<std::string> items, photographs;
        for (const Item& item : session->collection().items())
            items.push_back(item.ID);
        for (const Polaroid& photograph : session->collection().polaroids())
            photographs.push_back(photograph.ID);
        transcript->name_assets(std::move(items), std::move(photographs));
        front_end->after_frame = [&transcript, &world] { transcript->record(world); };
    }
    world.add_between_frames([&http] { http.deliver(); });
    front_end->widget_at = [&pointer = session->pointer()](Vec2 pixel) { return pointer.widget_at(pixel); };

    front_end->on_target_in = [&world](const std::string& target) {
        SimulatedTracker* tracker = live_tracker(world);
        return tracker && tracker->put_in_view(target);
    };
    front_end->on_target_out = [&world](const std::string& target) {
        SimulatedTracker* tracker = live_tracker(world);
        if (!tracker || !tracker->in_view(target))
            return false;
        tracker->take_out_of_view(target);
        return true;
    };
    if (!front_end->run(world, error))
        return fail(error);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto line = CommandLine::parse({argv + 1, argv + argc}, error);
    if (!line) {
        std::fprintf(stderr, "pingxi: %s\n%s", error.c_str(), CommandLine::usage().c_str());
        return 2;
    }
    if (line->show_help) {
        std::printf("%s", CommandLine::usage().c_str());
        return 0;
    }
    if (line->program.check_content)
        return check_content(line->settings.content_dir, stdout);
    if (!line->program.print_targets.empty())
        return print_targets(line->program.print_targets);
    if (!line->program.scan.empty())
        return scan(line->program.scan);
    return play(line->settings, line->front_end, line->program);
}
