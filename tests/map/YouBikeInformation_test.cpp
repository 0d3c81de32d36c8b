/*
 * Runs the bike panel against a real HTTP client and a loopback server and checks what the panel
 * and the log say for each kind of answer. Opening the panel, by SwitchTag() or a tap, sends the
 * request to information.url; the answer reaches the panel through http.deliver(), which is hooked
 * in between frames. Tests therefore start a server, set the address, open the panel and then step
 * frames with short real pauses. Feed names and the rule for acceptable addresses are checked on
 * their own, without a panel.
 */
#include "map/YouBikeInformation.h"

#include "map/Landmark.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/curl/curl_http_client.h"
#include "platform/scene_object.h"
#include "platform/ui/text.h"
#include "support/loopback_server.h"
#include "support/scene_harness.h"
#include "support/temp_dir.h"
#include "support/test_certificate.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace pingxi {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::LoopbackServer;
using testing::SceneHarness;

constexpr const char* rent_path = "/OpenService/Bike/BikeRentData";

using Routes = std::function<void(httplib::Server&)>;

// The handler outlives this call, so body and status are captured by value. The path is kept as a
// bare pointer until the routes are registered, so pass a literal or something that lasts as long.
Routes serve(const char* path, std::string body, int status = 200)
{
    return [path, body, status](httplib::Server& s) {
        s.Get(path, [body, status](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "application/json");
        });
    };
}

// Takes all docks first, then the free ones; the panel shows the difference as bikes, so rent(20,
// 5) reads as 15 and rent(10, 0) as a full station.
std::string rent(int docks, int free) { return json::array({{{"name", "平溪車站"}, {"SumSpace", docks}, {"ParkingSpaces", free}}}).dump(); }

// Wall-clock seconds since the epoch, the unit of last_updated and last_reported in the GBFS
// answers below.
std::int64_t now_seconds() { return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count(); }

// The station's marker with its panel under a map camera, and another map
// panel beside it; the panel asks a loopback service through the real client.
struct Station {
    Station()
    {
        // Without this hook no answer would reach the panel and it would go on saying that it is
        // loading. It captures this, so a Station must stay where it was built.
        h.world().add_between_frames([this] { http.deliver(); });
        camera_object.add_component<Camera>();
        camera_object.transform().set_position({0.0f, 0.0f, -20.0f});
        marker.add_component<Collider>().size = {2.0f, 2.0f, 0.2f};
        panel.set_tag(std::string(Landmark::MapTag));
        other_panel.set_tag(std::string(Landmark::MapTag));
        name.set_text("平溪車站");
        state.set_text("—");
        information.Number = 1;
        information.StationName = "平溪車站";
        // The fallback when a feed spells the name otherwise: an entry close enough to this point
        // is taken for the station.
        information.Where = GeoPosition{25.02546, 121.73850};
        information.Name = &name;
        information.State = &state;
        information.Updated = &updated;
        information.Tag = &panel;
        information.http = &http;
        panel.set_active(false);
        h.frame();
    }

    // Waits, frame by frame, until the panel no longer says it is loading.
    void wait_for_answer()
    {
        // The network runs in real time and the scene by frames, so each round needs both a pause
        // and a frame. 600 rounds of at least 5 ms make 3 seconds, well beyond the client's 600 ms
        // timeout, so even a stalled server ends in a failure text before the loop runs out.
        for (int i = 0; i < 600 && updated.shown().starts_with(YouBikeInformation::loading_text); ++i) {
            std::this_thread::sleep_for(5ms);
            h.frame();
        }
    }
    // Expects a closed panel, since SwitchTag() toggles. The address is set first because opening
    // sends the request.
    void open_and_wait(const std::string& address)
    {
        information.url = address;
        information.SwitchTag();
        wait_for_answer();
    }

    // Declared before h and so destroyed after it: the world's hook calls deliver() on this client
    // and the component keeps a pointer to it. Two cases below depend on these limits, one with a
    // 5002-byte body against the 4096 allowed and one with a 900 ms answer against the 600 ms.
    CurlHttpClient http{{.connect_timeout = 300ms, .total_timeout = 600ms, .max_body_bytes = 4096}};
    SceneHarness h;
    SceneObject& camera_object = h.world().create("Map Camera");
    SceneObject& marker = h.world().create("YouBike 平溪車站");
    SceneObject& panel = h.world().create("Panel");
    // Members are built in the order written, so panel has to stay above the texts created under
    // it, and marker above the component it receives.
    Text& name = h.world().create("Name", &panel).add_component<Text>();
    Text& state = h.world().create("State", &panel).add_component<Text>();
    Text& updated = h.world().create("Updated", &panel).add_component<Text>();
    SceneObject& other_panel = h.world().create("Landmark panel");
    YouBikeInformation& information = marker.add_component<YouBikeInformation>();
};

// Gives a test one station of its own as a fixture; the tests named BikeAnswers build theirs by
// hand instead.
struct BikePanel : ::testing::Test, Station {};

TEST(BikeFeeds, EachNameGivesItsFeedAndItsPaths)
{
    struct Case {
        const char* name;
        BikeFeed::Kind kind;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"rent-data", BikeFeed::Kind::rent_data, {rent_path}},
        {"youbike2", BikeFeed::Kind::youbike2, {"/youbike_immediate.json"}},
        {"gbfs", BikeFeed::Kind::gbfs, {"/station_information.json", "/station_status.json"}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(BikeFeed::kind_named(c.name), c.kind) << c.name;
        EXPECT_EQ(BikeFeed::paths(c.kind), c.paths) << c.name;
        // A feed read from fewer bodies than it has paths is no answer.
        EXPECT_FALSE(BikeFeed::read(c.kind, std::vector<std::string>(c.paths.size() - 1, "[]"))) << c.name;
    }
    // Names match exactly, capitals included.
    EXPECT_FALSE(BikeFeed::kind_named("Rent-Data"));
    EXPECT_FALSE(BikeFeed::kind_named(""));
    EXPECT_EQ(BikeFeed::names(), "rent-data, youbike2 or gbfs");
}

TEST(BikeAnswers, EachAnswerOfTheServiceAsThePanelShowsIt)
{
    // Taken once for the whole table. Ages are shown in whole minutes, so 600 seconds still read
    // as 10 minutes if the cases before take a few seconds.
    const std::int64_t ten_minutes_ago = now_seconds() - 600;
    struct Case {
        const char* what;
        Routes routes;
        BikeFeed::Kind feed;
        // The dash survives when an answer gives no figures, so expecting it means that the state
        // text was left alone.
        const char* state;   // "—" is the scene's text, kept
        const char* updated; // how the panel says how old, or why not
        const char* logged;  // in the "Error : " line, when one is due
    };
    // In the rent data a count that is no whole number in range reads as 0, so 20.5 docks with 5
    // free come to 0 less 5 and are shown as no bike. No bike also goes before no free dock, as 0
    // and 0 show. The other two feeds give their bike count directly. An unreadable count in
    // YouBike 2.0 makes the station count as not found, not as empty.
    const Case cases[] = {
        {"bikes and docks", serve(rent_path, json::array({{{"name", "瑞芳火車站"}, {"SumSpace", 40}, {"ParkingSpaces", 1}}, {{"name", "平溪車站"}, {"SumSpace", 20}, {"ParkingSpaces", 5}}}).dump()),
            BikeFeed::Kind::rent_data, "有15輛車可借", "剛剛更新", nullptr},
        {"no bike", serve(rent_path, rent(0, 0)), BikeFeed::Kind::rent_data, "無車可借", "剛剛更新", nullptr},
        {"no free dock", serve(rent_path, rent(10, 0)), BikeFeed::Kind::rent_data, "車位已滿", "剛剛更新", nullptr},
        {"counts as text", serve(rent_path, R"([{"name":"平溪車站","SumSpace":"20","ParkingSpaces":"5"}])"), BikeFeed::Kind::rent_data, "有15輛車可借", "剛剛更新", nullptr},
        {"a fractional count reads 0", serve(rent_path, R"([{"name":"平溪車站","SumSpace":20.5,"ParkingSpaces":5}])"), BikeFeed::Kind::rent_data, "無車可借", "剛剛更新", nullptr},
        {"a huge count reads 0", serve(rent_path, R"([{"name":"平溪車站","SumSpace":1e300,"ParkingSpaces":18446744073709551615}])"), BikeFeed::Kind::rent_data, "無車可借", "剛剛更新", nullptr},
        {"entries that are not objects keep their places", serve(rent_path, R"([1,"平溪車站",null,{"name":"平溪車站","SumSpace":3,"ParkingSpaces":1}])"),
            BikeFeed::Kind::rent_data, "有2輛車可借", "剛剛更新", nullptr},
        {"not an array", serve(rent_path, R"({"name":"平溪車站","SumSpace":3,"ParkingSpaces":1})"), BikeFeed::Kind::rent_data, "—", "暫時無法取得資料", "not a list"},
        {"not JSON", serve(rent_path, "<html>維護中</html>"), BikeFeed::Kind::rent_data, "—", "暫時無法取得資料", "not a list"},
        {"the station is gone; its old place holds another", serve(rent_path, R"([{"name":"十分車站","SumSpace":9,"ParkingSpaces":1},{"name":"嶺腳車站","SumSpace":9,"ParkingSpaces":1}])"),
            BikeFeed::Kind::rent_data, "—", "找不到這個站的資料", "no station named 平溪車站"},
        {"a server error", serve(rent_path, "{}", 500), BikeFeed::Kind::rent_data, "—", "暫時無法取得資料", "HTTP 500"},
        {"no such path", [](httplib::Server&) {}, BikeFeed::Kind::rent_data, "—", "暫時無法取得資料", "HTTP 404"},
        {"a body over the cap", serve(rent_path, "[" + std::string(5000, ' ') + "]"), BikeFeed::Kind::rent_data, "—", "暫時無法取得資料", "larger than 4096"},
        {"a server slower than the timeout",
            [](httplib::Server& s) {
                s.Get(rent_path, [](const httplib::Request&, httplib::Response& res) {
                    // Outlasts the client's total timeout of 600 ms, so the client gives up while
                    // the handler sleeps, and the 15 bikes set afterwards must not show.
                    std::this_thread::sleep_for(900ms);
                    res.set_content(rent(20, 5), "application/json");
                });
            },
            BikeFeed::Kind::rent_data, "—", "暫時無法取得資料", "Timeout"},
        {"YouBike 2.0, counts as text", serve("/youbike_immediate.json", json::array({{{"sna", "YouBike2.0_平溪車站"}, {"available_rent_bikes", "7"}, {"available_return_bikes", "3"}, {"act", "1"}}}).dump()),
            BikeFeed::Kind::youbike2, "有7輛車可借", "剛剛更新", nullptr},
        {"YouBike 2.0 out of service", serve("/youbike_immediate.json", json::array({{{"sna", "YouBike2.0_平溪車站"}, {"available_rent_bikes", 7}, {"available_return_bikes", 3}, {"act", "0"}}}).dump()),
            BikeFeed::Kind::youbike2, "暫停營運", "剛剛更新", nullptr},
        {"YouBike 2.0 without its counts", serve("/youbike_immediate.json", json::array({{{"sna", "YouBike2.0_平溪車站"}, {"available_rent_bikes", "many"}}}).dump()),
            BikeFeed::Kind::youbike2, "—", "找不到這個站的資料", "no station named"},
        {"YouBike 2.0 spelling the name otherwise, at the station's place",
            serve("/youbike_immediate.json", json::array({{{"sna", "YouBike2.0_平溪火車站"}, {"available_rent_bikes", 7}, {"available_return_bikes", 3}, {"latitude", "25.02550"}, {"longitude", "121.73852"}}}).dump()),
            BikeFeed::Kind::youbike2, "有7輛車可借", "剛剛更新", nullptr},
        {"YouBike 2.0, a place written with more than a number is no place",
            serve("/youbike_immediate.json", json::array({{{"sna", "YouBike2.0_平溪火車站"}, {"available_rent_bikes", 7}, {"available_return_bikes", 3}, {"latitude", "25.02550N"}, {"longitude", " 121.73852"}}}).dump()),
            BikeFeed::Kind::youbike2, "—", "找不到這個站的資料", "no station named"},
        {"YouBike 2.0, another station 120 m away is not this one",
            serve("/youbike_immediate.json", json::array({{{"sna", "YouBike2.0_平溪國小"}, {"available_rent_bikes", 7}, {"available_return_bikes", 3}, {"latitude", 25.02654}, {"longitude", 121.73850}}}).dump()),
            BikeFeed::Kind::youbike2, "—", "找不到這個站的資料", "no station named"},
        {"GBFS spelling names otherwise: the nearer of two within reach",
            [](httplib::Server& s) {
                // A degree of latitude is about 111 km. From the station at 25.02546, far lies
                // 0.00036 degrees or some 40 m off and near 0.00009 degrees or some 10 m. Both are
                // within reach, so the 2 bikes of near must win although far is listed first.
                serve("/station_information.json", json{{"data", {{"stations", {{{"station_id", "far"}, {"name", "平溪老街口"}, {"lat", 25.02582}, {"lon", 121.73850}}, {{"station_id", "near"}, {"name", "平溪火車站"}, {"lat", 25.02555}, {"lon", 121.73850}}}}}}}.dump())(s);
                serve("/station_status.json", json{{"data", {{"stations", {{{"station_id", "far"}, {"num_bikes_available", 9}, {"num_docks_available", 1}}, {{"station_id", "near"}, {"num_bikes_available", 2}, {"num_docks_available", 8}}}}}}}.dump())(s);
            },
            BikeFeed::Kind::gbfs, "有2輛車可借", "剛剛更新", nullptr},
        {"GBFS joined by station, reported ten minutes ago",
            [ten_minutes_ago](httplib::Server& s) {
                serve("/station_information.json", json{{"last_updated", ten_minutes_ago}, {"ttl", 60}, {"data", {{"stations", {{{"station_id", "a"}, {"name", "十分車站"}}, {{"station_id", "b"}, {"name", "平溪車站"}}}}}}}.dump())(s);
                // Lists the stations in the opposite order to the information file: a join by
                // position would show the 9 bikes of a, where the id leads to the 4 of b.
                serve("/station_status.json", json{{"last_updated", ten_minutes_ago}, {"ttl", 60}, {"data", {{"stations", {{{"station_id", "b"}, {"num_bikes_available", 4}, {"num_docks_available", 6}, {"is_renting", true}, {"is_installed", 1}, {"last_reported", ten_minutes_ago}}, {{"station_id", "a"}, {"num_bikes_available", 9}, {"num_docks_available", 1}}}}}}}.dump())(s);
            },
            BikeFeed::Kind::gbfs, "有4輛車可借", "10 分鐘前更新", nullptr},
        {"GBFS with a status file of the wrong shape",
            [](httplib::Server& s) {
                serve("/station_information.json", R"({"data":{"stations":[{"station_id":"b","name":"平溪車站"}]}})")(s);
                // Here stations is an object keyed by id where a list is due, so the whole answer
                // fails although the information file is well formed.
                serve("/station_status.json", R"({"data":{"stations":{"b":4}}})")(s);
            },
            BikeFeed::Kind::gbfs, "—", "暫時無法取得資料", "not a list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new station per case, so a kept dash cannot be hidden by figures from the case before.
        Station station;
        LoopbackServer server(c.routes);
        station.information.feed = c.feed;
        station.open_and_wait(server.address());
        EXPECT_EQ(station.state.shown(), c.state);
        EXPECT_EQ(station.updated.shown(), c.updated);
        const Log& log = station.h.log();
        // A case with nothing to log demands an empty log, so one stray line is enough to fail it.
        if (c.logged)
            EXPECT_TRUE(log.contains("Error : ") && log.contains(c.logged)) << (log.lines().empty() ? "" : log.lines().back());
        else
            EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
}

TEST_F(BikePanel, AFailureKeepsTheLastFiguresWithTheirAge)
{
    // Atomic because the server's handler runs on another thread than the test.
    std::atomic<int> asked = 0;
    LoopbackServer server([&asked](httplib::Server& s) {
        s.Get(rent_path, [&asked](const httplib::Request&, httplib::Response& res) {
            // The first request sees 0 and gets 200, later ones get 503. The body stays the same
            // good one, so a panel that overlooked the status would claim to be freshly updated.
            res.status = asked++ == 0 ? 200 : 503;
            res.set_content(rent(20, 5), "application/json");
        });
    });
    open_and_wait(server.address());
    ASSERT_EQ(state.shown(), "有15輛車可借");
    // 150 seconds of scene time are two and a half minutes and read as 2. The wait costs no such
    // real time, so the age follows the frames.
    h.run_for(150.0f, 1.0f);
    EXPECT_EQ(updated.shown(), "2 分鐘前更新");
    // Closes the panel, because open_and_wait() toggles it and would otherwise close it without
    // asking again.
    information.SwitchTag();
    open_and_wait(server.address());
    EXPECT_EQ(state.shown(), "有15輛車可借");
    EXPECT_EQ(updated.shown(), "暫時無法取得資料（2 分鐘前的資料）");
}

TEST_F(BikePanel, OfTwoQuickOpeningsOnlyTheLatestAnswerIsShown)
{
    std::atomic<int> asked = 0;
    LoopbackServer server([&asked](httplib::Server& s) {
        s.Get(rent_path, [&asked](const httplib::Request&, httplib::Response& res) {
            // The first answer is slow and would say something else.
            if (asked++ == 0) {
                std::this_thread::sleep_for(200ms);
                res.set_content(rent(2, 1), "application/json");
            } else {
                res.set_content(rent(12, 3), "application/json");
            }
        });
    });
    information.url = server.address();
    // Open, close, open: two requests go out and closing sends none, hence the 2 at the end. The
    // slow first answer would read as 1 bike, the second reads as 12 less 3, which is 9.
    information.SwitchTag();
    information.SwitchTag();
    information.SwitchTag();
    wait_for_answer();
    EXPECT_EQ(state.shown(), "有9輛車可借");
    EXPECT_EQ(asked, 2);
}

TEST_F(BikePanel, AnAnswerAfterThePanelIsClosedIsDropped)
{
    LoopbackServer server(serve(rent_path, rent(20, 5)));
    information.url = server.address();
    information.SwitchTag();
    information.SwitchTag();
    // A fixed wait of at least 300 ms, since a closed panel gives no sign to wait for when its
    // answer is dropped.
    for (int i = 0; i < 60; ++i) {
        std::this_thread::sleep_for(5ms);
        h.frame();
    }
    EXPECT_EQ(state.shown(), "—");
    // Rules out that the dash is still there merely because the answer has not come yet.
    EXPECT_FALSE(information.is_sequence_running("request")) << "the answer came and went";
}

TEST_F(BikePanel, ATapOnTheMarkerOpensThePanelAndClosesTheOtherMapPanels)
{
    LoopbackServer server(serve(rent_path, rent(20, 5)));
    // Set before the tap, which is what sends the request in this test.
    information.url = server.address();
    other_panel.set_active(true);
    const Vec3 at = camera_object.get_component<Camera>()->world_to_screen_point(marker.transform().position());
    h.tap({at.x, at.y});
    EXPECT_TRUE(panel.active_self());
    EXPECT_FALSE(other_panel.active_self());
    wait_for_answer();
    EXPECT_EQ(state.shown(), "有15輛車可借");
    h.tap({at.x, at.y});
    EXPECT_FALSE(panel.active_self()) << "a second tap closes it";
}

TEST(BikeAnswers, AServiceWhoseCertificateCannotBeVerifiedIsAFailure)
{
    testing::TempDir dir;
    const auto certificate = dir / "bikes.pem";
    const auto key = dir / "bikes.key";
    // Making the certificate needs an outside command, so a machine without it skips the test and
    // does not report a failure.
    if (!testing::make_test_certificate(certificate, key))
        GTEST_SKIP() << "the openssl command cannot make a test certificate";
    // The service answers correctly and its body would give 15 bikes, so the kept dash below shows
    // that the certificate alone stopped it.
    LoopbackServer server(serve(rent_path, rent(20, 5)), std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str()));
    Station station;
    station.open_and_wait(server.address("https", "localhost"));
    EXPECT_EQ(station.state.shown(), "—");
    EXPECT_EQ(station.updated.shown(), YouBikeInformation::unavailable_text);
    EXPECT_TRUE(station.h.log().contains("SSL")) << station.h.log().lines().back();
}

TEST(BikeAddress, HttpsOrThisMachineOrAFile)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://bikes.example.org", ""},
        {"http://127.0.0.1:8080", ""},
        {"file:///usr/share/pingxi/bikes", ""},
        {"http://bikes.example.org", "plain http is only for a service on this machine"},
        {"ftp://bikes.example.org", "not ftp"},
        {"bikes", "not an address"},
    };
    for (const auto& [address, error] : cases) {
        SCOPED_TRACE(address);
        const std::string found = CurlHttpClient::address_error(address);
        // An accepted address must give exactly no message; for a refused one the fragment may
        // stand anywhere in a longer text.
        if (*error)
            EXPECT_NE(found.find(error), std::string::npos) << found;
        else
            EXPECT_EQ(found, "");
    }
}

} // namespace
} // namespace pingxi
