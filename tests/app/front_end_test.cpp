/*
 * Checks the way from command-line arguments to a running front end: parsing flags, preparing the
 * data folder, loading map data and building its scene, then opening and running. The map tests
 * read either the content in the source tree or small GeoJSON strings, so an edit to the shipped
 * map can fail them with no change to code. The front end tests share one set-up that opens as it
 * stands; a test adjusts it before the open call, which already looks at the files. A failed call
 * gives an empty result and an error text, and the tests hold that text to its wording.
 */
#include "app/render_front_end.h"

#include "app/Settings.h"
#include "app/art/ArtBook.h"
#include "app/content/ContentCatalogue.h"
#include "app/map_data.h"
#include "app/CommandLine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/rgba_image.h"
#include "platform/sdl/ttf_glyph_source.h"
#include "support/scene_harness.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace pingxi {
namespace {

using testing::SceneHarness;
using testing::TempDir;

// Replaces the file if it exists, so a test can overwrite a file of its set-up. Missing parent
// folders are made first, because an ofstream does not create them.
void write(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps each newline as one byte. The stream is a temporary that closes at the end
    // of this statement, so the text is in the file before the caller's next line opens it.
    std::ofstream(file, std::ios::binary) << text;
}

TEST(CommandLine, EachFlagSetsItsVariable)
{
    // The list begins with the first flag; no program name stands before it.
    std::vector<std::string> arguments{"--data-dir", "d", "--headless", "--script", "s.txt", "--location", "gpsd:example:3000",
        "--font", "f.ttc", "--content", "c"};
    std::string error;
    const auto line = CommandLine::parse(arguments, error);
    // ASSERT rather than EXPECT, since the lines below dereference the result and must not run
    // without one.
    ASSERT_TRUE(line) << error;
    const RenderOptions* options = &line->front_end;
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->script, "s.txt");
    EXPECT_EQ(options->font_file, "f.ttc");
    EXPECT_EQ(options->location, RenderOptions::Location::gpsd);
    EXPECT_EQ(options->gpsd_host, "example");
    // The port stays text: gpsd:example:3000 splits at its colons into the source, the host and
    // the port "3000".
    EXPECT_EQ(options->gpsd_port, "3000");
    EXPECT_EQ(line->settings.data_dir, "d");
    EXPECT_EQ(line->settings.content_dir, "c");

    std::vector<std::string> plain{"--location", "gpx:walk.gpx"};
    const auto replay = CommandLine::parse(plain, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->front_end.gpx_file, "walk.gpx");
    EXPECT_FALSE(replay->front_end.headless);
    EXPECT_FALSE(replay->front_end.trace_script);

    // A script played in a window, for a person to watch.
    std::vector<std::string> watched{"--script", "s.txt", "--trace-script"};
    const auto window = CommandLine::parse(watched, error);
    ASSERT_TRUE(window) << error;
    EXPECT_FALSE(window->front_end.headless);
    EXPECT_EQ(window->front_end.script, "s.txt");
    EXPECT_TRUE(window->front_end.trace_script);
    // kill_at is empty unless its flag is given, so a plain script run has no planned end.
    EXPECT_FALSE(window->front_end.kill_at);

    // A run that kills itself at a planned moment, for the tests of what a kill leaves.
    for (const auto& [given, line, frame] : {std::tuple{"12", 12, 0}, std::tuple{"7:3", 7, 3}}) {
        std::vector<std::string> killed{"--headless", "--script", "s.txt", "--kill-at", given};
        const auto planned = CommandLine::parse(killed, error);
        ASSERT_TRUE(planned) << error;
        ASSERT_TRUE(planned->front_end.kill_at) << given;
        EXPECT_EQ(planned->front_end.kill_at->line, line) << given;
        EXPECT_EQ(planned->front_end.kill_at->frame, frame) << given;
    }
}

TEST(CommandLine, WithoutFlagsEachVariableHasItsDefault)
{
    std::string error;
    const auto line = CommandLine::parse({}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->settings.content_dir, "content");
    EXPECT_EQ(line->settings.bikes_feed, "rent-data");
    EXPECT_EQ(line->front_end.font_file, TtfGlyphSource::default_file);
    EXPECT_EQ(line->front_end.location, RenderOptions::Location::keyboard_walk);
    EXPECT_EQ(line->program.scene, "Title");
    EXPECT_EQ(line->program.seed, 1u);
    // No fixed folder is expected here, only that one is chosen when the flag is absent.
    EXPECT_FALSE(line->settings.data_dir.empty());
}

TEST(CommandLine, WrongFlagsSaySo)
{
    // The error is the whole message, compared for equality, so a reworded message in the parser
    // has to be changed here too.
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    // Some pairs fix which complaint wins: --headless with a bare --script reports the missing
    // value, not the missing script. For --kill-at, 0 is refused because lines count from 1, and
    // "3:", "3:-1" and "3x" show that the whole text must parse, not just its leading digits. The
    // seed 4294967296 is one more than the largest 32-bit unsigned value.
    const Case cases[] = {
        {{"--headless"}, "--headless needs --script FILE"},
        {{"--headless", "--script"}, "--script needs a value"},
        {{"--location", "bus"}, "--location takes walk, gpx:FILE or gpsd[:HOST[:PORT]], not bus"},
        {{"--location", "gpsd::"}, "--location gpsd:HOST:PORT needs both a host and a port"},
        {{"--kill-at", "3"}, "--kill-at needs --script FILE"},
        {{"--script", "s.txt", "--kill-at", "0"}, "--kill-at takes LINE or LINE:FRAME (whole numbers), not 0"},
        {{"--script", "s.txt", "--kill-at", "3:"}, "--kill-at takes LINE or LINE:FRAME (whole numbers), not 3:"},
        {{"--script", "s.txt", "--kill-at", "3:-1"}, "--kill-at takes LINE or LINE:FRAME (whole numbers), not 3:-1"},
        {{"--script", "s.txt", "--kill-at", "3x"}, "--kill-at takes LINE or LINE:FRAME (whole numbers), not 3x"},
        {{"--transcript", "t.txt"}, "--transcript needs --script FILE"},
        {{"--scene", "Shop"}, "--scene takes Title or Map, not Shop"},
        {{"--seed"}, "--seed takes a whole number from 0 to 4294967295, not nothing"},
        {{"--seed", "4294967296"}, "--seed takes a whole number from 0 to 4294967295, not 4294967296"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--fly"}, "unknown option --fly"},
    };
    for (Case c : cases) {
        // A fresh string for each case, so a message left by the case before cannot satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(CommandLine::parse(c.arguments, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(DataFolder, AFolderThatCannotBeUsedIsNamed)
{
    TempDir dir;
    // An empty string means the folder can be used. Neither "new" nor "pingxi" exists yet, so the
    // check has to create both levels, and the next lines show that it leaves nothing inside.
    EXPECT_EQ(data_folder_problem(dir / "new" / "pingxi"), "");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "new" / "pingxi"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "new" / "pingxi"));
    write(dir / "file", "not a folder");
    const std::string problem = data_folder_problem(dir / "file");
    // rfind with position 0 can match only at the start, which makes this a "starts with" test;
    // the rest of the message is left free.
    EXPECT_EQ(problem.rfind("cannot use the data folder " + (dir / "file").string(), 0), 0u) << problem;
}

TEST(MapData, TheShippedMapHasTheRiverTheRailLineAndRoadsAroundPingxi)
{
    std::string error;
    const auto map = MapData::load(std::filesystem::path(PINGXI_SOURCE_DIR) / "content", MapProjection{}, error);
    ASSERT_TRUE(map) << error;
    int rivers = 0, rails = 0, roads = 0;
    // Starts far above the limit tested below, so a map with no rail points fails that test
    // instead of passing by accident.
    float nearest_rail_point = 1e9f;
    for (const MapData::Line& line : map->lines) {
        // Each comparison adds 1 when it holds and 0 when it does not.
        rivers += line.kind == MapData::Kind::river;
        rails += line.kind == MapData::Kind::rail;
        roads += line.kind == MapData::Kind::road;
        for (const Vec3& point : line.points) {
            // Everything within the few kilometres from Jingtong to Shifen.
            EXPECT_LT(std::abs(point.x), 6000.0f) << line.name;
            EXPECT_LT(std::abs(point.z), 3000.0f) << line.name;
            if (line.kind == MapData::Kind::rail)
                nearest_rail_point = std::min(nearest_rail_point, std::hypot(point.x, point.z));
        }
    }
    // The river and the rail line must each be one unbroken feature; splitting either in the data
    // would raise its count to 2.
    EXPECT_EQ(rivers, 1);
    EXPECT_EQ(rails, 1);
    EXPECT_GE(roads, 3);
    EXPECT_LT(nearest_rail_point, 5.0f); // Pingxi station, the origin, is on the line

    // Between Jingtong and Pingxi the line and the river follow their
    // courses closely enough for a walker to recognise them.
    const float jingtong_x = MapProjection{}.to_map({25.02407, 121.72375}).x;
    for (const MapData::Line& line : map->lines) {
        if (line.kind != MapData::Kind::rail && line.kind != MapData::Kind::river)
            continue;
        // Starts at 1 because each step looks back at the point before. A segment counts if it
        // ends beyond Jingtong's x and starts below 0, so one that straddles either end of the
        // stretch is measured as well. This relies on the points being listed with x growing from
        // Jingtong towards Pingxi.
        for (std::size_t i = 1; i < line.points.size(); ++i)
            if (line.points[i].x > jingtong_x && line.points[i - 1].x < 0.0f)
                EXPECT_LE(glm::distance(line.points[i], line.points[i - 1]), 25.0f) << line.name << " at point " << i;
    }
    // What a walker in the old street finds besides the roads.
    for (const MapData::Kind kind : {MapData::Kind::path, MapData::Kind::stairs, MapData::Kind::platform, MapData::Kind::crossing,
             MapData::Kind::bridge})
        EXPECT_TRUE(std::any_of(map->lines.begin(), map->lines.end(), [kind](const MapData::Line& line) { return line.kind == kind; }))
            << static_cast<int>(kind);
}

TEST(MapData, BadFeaturesAreNamed)
{
    struct Case {
        const char* geojson;
        const char* error;
    };
    // Features are numbered from 1, and a fault in the second is reported as "feature 2" although
    // the first is good. The canal has an empty geometry, so its kind must be judged first. The
    // footprint has three positions, but the last repeats the first, which leaves two corners. The
    // swapped pair [25.0,121.7] gives a latitude of 121.7, beyond the 90 degrees that exist.
    const Case cases[] = {
        {"{", "not JSON"},
        {"[]", "not a GeoJSON feature collection"},
        {R"({"features":[{"properties":{"kind":"canal"},"geometry":{}}]})", "feature 1: its kind must be river, rail, road, path, stairs, platform, crossing, bridge, building, hill, place, landmark, bike_station, start or area_check, not 'canal'"},
        {R"({"features":[{"properties":{"kind":"building"},"geometry":{"type":"LineString","coordinates":[[121.7,25.0],[121.8,25.0]]}}]})",
            "feature 1: its geometry must be a Polygon"},
        {R"({"features":[{"properties":{"kind":"hill","height":0},"geometry":{"type":"Polygon","coordinates":[[[121.7,25.0],[121.8,25.0],[121.8,25.1]]]}}]})",
            "feature 1: its height must be a number of metres above 0"},
        {R"({"features":[{"properties":{"kind":"building"},"geometry":{"type":"Polygon","coordinates":[[[121.7,25.0],[121.8,25.0],[121.7,25.0]]]}}]})",
            "feature 1: a footprint needs three corners or more"},
        {R"({"features":[{"properties":{"kind":"place","name":"a"},"geometry":{"type":"LineString","coordinates":[[121.7,25.0],[121.8,25.0]]}}]})",
            "feature 1: a place's geometry must be a Point"},
        {R"({"features":[{"properties":{"kind":"road"},"geometry":{"type":"Point","coordinates":[121.7,25.0]}}]})",
            "feature 1: its geometry must be a LineString"},
        {R"({"features":[{"properties":{"kind":"road"},"geometry":{"type":"LineString","coordinates":[[121.7,25.0],[25.0,121.7]]}}]})",
            "feature 1: a point lies off the earth (is it [longitude, latitude]?)"},
        {R"({"features":[{"properties":{"kind":"road"},"geometry":{"type":"LineString","coordinates":[[121.7,25.0],[121.8,25.0]]}},
            {"properties":{"kind":"rail","width":-1},"geometry":{"type":"LineString","coordinates":[[121.7,25.0],[121.8,25.0]]}}]})",
            "feature 2: its width must be a number of metres above 0"},
        {R"({"features":[{"properties":{"kind":"river"},"geometry":{"type":"LineString","coordinates":[[121.7,25.0]]}}]})",
            "feature 1: a line needs two points or more"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(MapData::parse(c.geojson, MapProjection{}, error)) << c.geojson;
        EXPECT_EQ(error, c.error);
    }
}

// Each shop that a landmark of the map's data names is one the content check
// looks for in the "Shop" table, and no other.
TEST(MapData, TheLandmarksShopsAreTheOnesTheContentCheckKnows)
{
    std::string error;
    const auto map = MapData::load(std::filesystem::path(PINGXI_SOURCE_DIR) / "content", MapProjection{}, error);
    ASSERT_TRUE(map) << error;
    // Pairs of shop and mission. Sets drop repeats and ignore order, so the comparison below fails
    // only when a pair is missing on one side, whichever side that is.
    std::set<std::pair<std::string, std::string>> in_map, in_catalogue;
    // A landmark with an empty storename belongs to no shop and is left out, or it would have no
    // partner in the catalogue.
    for (const MapData::Landmark& landmark : map->landmarks)
        if (!landmark.storename.empty())
            in_map.insert({landmark.storename, landmark.mission});
    for (const ContentCatalogue::ShopLandmark& shop : ContentCatalogue::shops())
        in_catalogue.insert({std::string(shop.Storename), std::string(shop.MissionName)});
    EXPECT_EQ(in_map, in_catalogue);
    EXPECT_EQ(map->bike_stations.size(), 3u);
}

// The old street's houses, the valley's hills and the names of its places
// stand where a player who knows Pingxi looks for them.
TEST(MapData, TheShippedMapHasPingxisHousesHillsAndPlaceNames)
{
    std::string error;
    const MapProjection projection;
    const auto map = MapData::load(std::filesystem::path(PINGXI_SOURCE_DIR) / "content", projection, error);
    ASSERT_TRUE(map) << error;
    // The reference point for both distances below: houses are counted within 150 of it, and hills
    // must have their middle more than 250 away.
    const Vec3 old_street = projection.to_map({25.02600, 121.73930});
    int houses_on_the_old_street = 0, hills = 0;
    for (const MapData::Solid& solid : map->solids) {
        // The middle is the mean of the ring's corners, each divided by their number before it is
        // added; with four corners each gives a quarter.
        Vec3 middle{0.0f};
        for (const Vec3& corner : solid.ring)
            middle += corner / static_cast<float>(solid.ring.size());
        if (solid.shape == MapData::Solid::Shape::hill) {
            ++hills;
            EXPECT_GT(glm::distance(middle, old_street), 250.0f) << solid.name << " stands clear of the streets";
        } else if (glm::distance(middle, old_street) < 150.0f) {
            // Any solid that is not a hill counts as a house here.
            ++houses_on_the_old_street;
        }
    }
    EXPECT_GE(houses_on_the_old_street, 20);
    EXPECT_GE(hills, 4);
    std::vector<std::string> names;
    for (const MapData::Place& place : map->places)
        names.push_back(place.name);
    // The search compares the text, so a name must match in full, character for character.
    for (const char* name : {"平溪車站", "平溪老街", "靜安吊橋", "菁桐車站"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST(MapData, BuildsTheGroundAndALineObjectEachWithItsMesh)
{
    std::string error;
    const auto map = MapData::parse(R"({"features":[
        {"properties":{"kind":"river","name":"基隆河"},"geometry":{"type":"LineString","coordinates":[[121.73,25.02],[121.74,25.03]]}},
        {"properties":{"kind":"road","name":"平溪老街","width":5},"geometry":{"type":"LineString","coordinates":[[121.7383,25.0253],[121.7390,25.0257]]}}]})",
        MapProjection{}, error);
    ASSERT_TRUE(map) << error;
    SceneHarness h;
    auto& root = h.world().create("Map");
    map->build(h.world(), &root);
    // One object for the ground and one for each of the two features, each line found by its
    // feature's name.
    ASSERT_EQ(root.child_count(), 3u);
    for (const char* name : {"Ground", "基隆河", "平溪老街"}) {
        const SceneObject* object = root.find_child(name);
        ASSERT_TRUE(object) << name;
        const auto* renderer = object->get_component<MeshRenderer>();
        ASSERT_TRUE(renderer && renderer->mesh) << name;
        EXPECT_FALSE(renderer->mesh->triangles.empty()) << name;
    }
    // The ground reaches past every line.
    const auto& ground = *root.find_child("Ground")->get_component<MeshRenderer>()->mesh;
    // lines keeps the order of the features, so index 0 is the river. Its second point,
    // [121.74,25.03], lies further east and north than the road's points, which makes it the one
    // to measure the margin from.
    const Vec3 river_end = map->lines[0].points[1];
    // Mesh vertices are relative to their object, so its position is added to compare them with
    // map points. The test counts on vertex 2 being the corner with the largest x and z; a new
    // vertex order in the ground mesh must be followed here.
    const Vec3 ground_corner = ground.vertices[2] + root.find_child("Ground")->transform().position();
    // The 1.0 allows for rounding, so the ground may fall just short of the full margin.
    EXPECT_GT(ground_corner.x, river_end.x + MapData::ground_margin - 1.0f);
    EXPECT_GT(ground_corner.z, river_end.z + MapData::ground_margin - 1.0f);
}

// A content folder with the shipped map, a data folder and options for a
// headless run of a script, all of which would open.
struct RunSetUp {
    RunSetUp()
    {
        // Only named, not created, so opening begins with a data folder that does not exist yet.
        settings.data_dir = dir / "data";
        settings.content_dir = dir / "content";
        // copy_file does not create folders, and both map files go into "map".
        std::filesystem::create_directories(settings.content_dir / "map");
        for (const char* file : {MapData::content_file, MapData::places_file})
            std::filesystem::copy_file(std::filesystem::path(PINGXI_SOURCE_DIR) / "content" / file, settings.content_dir / file);
        options.headless = true;
        options.script = dir / "script.txt";
        options.font_file = TtfGlyphSource::default_file;
        write(options.script, "frames 2\n");
    }

    // For set-ups that must fail to open. An unexpected success is recorded as a failure, but the
    // caller still gets its string back and goes on.
    std::string open_error()
    {
        std::string error;
        EXPECT_FALSE(FrontEnd::open(settings, options, error));
        return error;
    }

    TempDir dir;
    Settings settings;
    RenderOptions options;
};

TEST(FrontEnd, EachBadSetUpGivesOneClearLine)
{
    {
        // Proves that the untouched set-up opens; otherwise the cases below could fail for a
        // reason other than the one they plant.
        RunSetUp good;
        std::string error;
        EXPECT_TRUE(FrontEnd::open(good.settings, good.options, error)) << error;
    }
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas can capture nothing and reach the set-up only
        // through their argument.
        void (*spoil)(RunSetUp&);
        // An @ stands for the temporary folder, whose path is known only once the case runs. Only
        // the first is replaced, so a text can hold one at most.
        std::string expected_start; // after the temporary folder's name
    };
    // Each case breaks one thing and leaves the rest able to open. The landmark case writes
    // well-formed features with a start and an area check, so that loading gets as far as missing
    // the landmark. The data case puts a regular file where the folder should be, and the script
    // case has a good first line to show that the number 2 is the line at fault.
    const Case cases[] = {
        {"font", [](RunSetUp& s) { s.options.font_file = s.dir / "none.ttc"; }, "no font file at @/none.ttc"},
        {"map", [](RunSetUp& s) { std::filesystem::remove(s.settings.content_dir / MapData::content_file); },
            "no map file at @/content/map/pingxi.geojson"},
        {"places", [](RunSetUp& s) { std::filesystem::remove(s.settings.content_dir / MapData::places_file); },
            "no map file at @/content/map/places.geojson"},
        {"a landmark", [](RunSetUp& s) { write(s.settings.content_dir / MapData::places_file, R"({"features":[
            {"type":"Feature","properties":{"kind":"start"},"geometry":{"type":"Point","coordinates":[121.7236,25.024]}},
            {"type":"Feature","properties":{"kind":"area_check"},"geometry":{"type":"Point","coordinates":[121.7393,25.026]}}]})"); },
            "@/content/map/places.geojson: has no landmark for MissionTutorial1"},
        {"data", [](RunSetUp& s) { s.settings.data_dir = s.options.script; }, "cannot use the data folder @/script.txt"},
        {"script", [](RunSetUp& s) { write(s.options.script, "frames 1\nfly 3\n"); }, "@/script.txt line 2: unknown command 'fly'"},
        {"track",
            [](RunSetUp& s) {
                s.options.location = RenderOptions::Location::gpx_replay;
                // Nothing writes this file, so the track cannot be read.
                s.options.gpx_file = s.dir / "walk.gpx";
            },
            "cannot read the track @/walk.gpx"},
        {"gpsd",
            [](RunSetUp& s) {
                s.options.location = RenderOptions::Location::gpsd;
                s.options.gpsd_host = "127.0.0.1";
                s.options.gpsd_port = "1";
            },
            "no gpsd answers at 127.0.0.1:1"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so files removed or overwritten by one are whole again for
        // the next.
        RunSetUp s;
        c.spoil(s);
        std::string expected = c.expected_start;
        // The gpsd text has no @ and is used as it is.
        if (const auto at = expected.find('@'); at != std::string::npos)
            expected.replace(at, 1, s.dir.path().string());
        const std::string line = s.open_error();
        EXPECT_EQ(line.rfind(expected, 0), 0u) << c.what << ": " << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << c.what;
    }
}

TEST(FrontEnd, WithoutADisplayTheWindowPointsToTheHeadlessMode)
{
    RunSetUp s;
    // Both are needed to ask for a window: headless is off, and no script is left to play.
    s.options.headless = false;
    s.options.script.clear();
    // A video driver that does not exist stands for a machine with no display.
    ::setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    // open_error reports with EXPECT, which does not leave the test early, so the variable is
    // unset before the checks. It belongs to the whole process and would otherwise reach later
    // tests that start SDL.
    const std::string line = s.open_error();
    ::unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(line.rfind("no display to open a window on", 0), 0u) << line;
    EXPECT_NE(line.find("--headless --script FILE"), std::string::npos) << line;
}

TEST(FrontEnd, TheLocationSourcePlacesPlayerTargetEachFrameKeepingItsHeight)
{
    RunSetUp s;
    // Two points one second apart. The checks expect the second, so the script's wait has to
    // outlast the track and the position has to stay at its end.
    write(s.dir / "walk.gpx", R"(<gpx><trk><trkseg>
        <trkpt lat="25.0253" lon="121.7383"><time>2024-05-01T08:00:00Z</time></trkpt>
        <trkpt lat="25.0263" lon="121.7393"><time>2024-05-01T08:00:01Z</time></trkpt>
        </trkseg></trk></gpx>)");
    s.options.location = RenderOptions::Location::gpx_replay;
    s.options.gpx_file = s.dir / "walk.gpx";
    // Written before the open call, which already reads the script and refuses unknown commands.
    write(s.options.script, "wait 2\nscreenshot " + (s.dir / "map.png").string() + "\n");
    std::string error;
    auto front_end = FrontEnd::open(s.settings, s.options, error);
    ASSERT_TRUE(front_end) << error;

    SceneHarness h;
    // The front end is given only the world, so the object must carry this name and exist before
    // the run.
    auto& player = h.world().create(FrontEnd::player_target);
    // x and z are there to be overwritten by the track; the height 3 must survive, as a track
    // point supplies only the ground position.
    player.transform().local_position = {50, 3, 50};
    ASSERT_TRUE(front_end->run(h.world(), error)) << error;
    // Uses the front end's own projection, so the expected point is converted just as the replayed
    // one is.
    const Vec3 expected = front_end->projection().to_map({25.0263, 121.7393});
    EXPECT_NEAR(player.transform().position().x, expected.x, 0.01f);
    EXPECT_NEAR(player.transform().position().z, expected.z, 0.01f);
    EXPECT_FLOAT_EQ(player.transform().position().y, 3.0f);
    EXPECT_TRUE(std::filesystem::file_size(s.dir / "map.png") > 0);
}

TEST(FrontEnd, ItsGlyphsLetterAsItsFontFileDoes)
{
    RunSetUp s;
    std::string error;
    auto front_end = FrontEnd::open(s.settings, s.options, error);
    ASSERT_TRUE(front_end) << error;
    auto font = TtfGlyphSource::open(s.options.font_file, TtfGlyphSource::default_family, error);
    ASSERT_TRUE(font) << error;
    ArtBook through_front_end(front_end->glyphs());
    ArtBook through_file(*font);
    const Sprite& title = through_front_end.handwriting("菁桐車站");
    // Two blank pictures would also be equal, so the title must first show at least one pixel that
    // is not fully transparent.
    EXPECT_TRUE(std::any_of(title.rgba.begin(), title.rgba.end(), [](std::uint32_t pixel) { return alpha_of(pixel) > 0; }));
    // Equal pixel for pixel, which holds only if both books draw from the same font in the same
    // way.
    EXPECT_EQ(title.rgba, through_file.handwriting("菁桐車站").rgba);
}

} // namespace
} // namespace pingxi
