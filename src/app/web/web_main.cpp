// The game in a phone's browser: the page's canvas, touch, keyboard and
// position around the same game, scenes and renderer as the desktop's, one
// frame per animation frame of the browser.
#include "account/Account.h"
#include "app/art/ArtBook.h"
#include "app/art/targets.h"
#include "app/game_session.h"
#include "app/map_data.h"
#include "app/screen_point.h"
#include "map/BikeShare.h"
#include "platform/location/map_projection.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/render/software_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_rect.h"
#include "platform/web/canvas_glyph_source.h"
#include "platform/web/fetch_http_client.h"
#include "platform/web/fetch_tables.h"
#include "platform/web/js_text.h"
#include "platform/web/geolocation_source.h"
#include "platform/web/local_storage_prefs.h"
#include "platform/web/page_canvas.h"
#include "platform/web/page_device.h"
#include "platform/web/page_input.h"
#include "platform/web/picture_download.h"
#include "platform/web/password_credentials.h"
#include "platform/web/pbkdf2_login_check.h"
#include "platform/web/screen_wake_lock.h"
#include "platform/web/tracker/page_tracker.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

using namespace pingxi;

namespace {

// As on the desktop: the longest frame the world is given, so that a stall
// does not throw the player across the map.
constexpr float longest_frame = 0.1f;
// The page's message line waits while one of these is up: what the player
// reads or fills in there would lie under it.
constexpr std::array message_waits_for{"Loading", "Account", "TitleChat", "FirstOpen"};
// Each request to the table service gets this long in all.
constexpr int tables_timeout_ms = 15000;
// The bike-share service's answer, as on the desktop.
constexpr int bikes_timeout_ms = 10000;
constexpr std::size_t bikes_max_bytes = 4 << 20;
const char* const content_dir = "/content"; // where the page's data file puts the content

// The page's address, where the table service also answers.
EM_JS(char*, page_origin, (), { return allocateUTF8(window.location.origin); });

// The scene to start in: ?scene=Map, as the desktop's --scene.
EM_JS(char*, page_scene, (), {
    const scene = new URLSearchParams(window.location.search).get("scene");
    return allocateUTF8(scene === "Map" ? "Map" : "Title");
});

// A setting from the page's address (?bikes=URL), empty when not given.
EM_JS(char*, page_setting, (const char* name), {
    const value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    return allocateUTF8(value === null ? "" : value);
});

// Says on the page why the game cannot start.
EM_JS(void, page_fail, (const char* why), {
    const message = document.getElementById("pingxi-message");
    message.textContent = "遊戲無法啟動：" + UTF8ToString(why);
    message.hidden = false;
});

// Each frame's cost (milliseconds of step, drawing and showing), for the
// benchmark, and the count of frames run.
EM_JS(void, page_frame_cost, (double ms), {
    Module.pingxiFrameCount = (Module.pingxiFrameCount || 0) + 1;
    const costs = Module.pingxiFrameCosts || (Module.pingxiFrameCosts = []);
    costs.push(ms);
    if (costs.length > 1000)
        costs.shift();
});

struct Page {
    Log log;
    CanvasGlyphSource glyphs;
    // The photographs' handwriting is lettered with the renderer's face.
    ArtBook art{glyphs};
    MapProjection projection;
    MapData map;
    std::unique_ptr<PrefStore> prefs;
    std::unique_ptr<FetchTables> tables;
    std::unique_ptr<PasswordCredentials> credentials;
    Pbkdf2LoginCheck login_check;
    FetchHttpClient http{bikes_timeout_ms, bikes_max_bytes};
    BikeShare bikes;
    std::unique_ptr<GameSession> session;
    SoftwareRenderer renderer{&glyphs};
    PageCanvas canvas;
    PageInput input;
    PageDevice device;
    GeolocationSource location;
    ScreenWakeLock wake_lock;
    RgbaImage image;
    double last_ms = 0.0;
};

Page* the_page = nullptr;

// What puts the page's tracker on the AR camera, looking for the printed
// targets as the art book has them.
std::function<ArTracker&(SceneObject&)> camera_tracking(const ArtBook& art)
{
    std::vector<TargetPicture> printed;
    for (const targets::Target& target : targets::all())
        if (const Sprite* picture = art.find(targets::picture_name(target.name)))
            printed.push_back({std::string(target.name), picture});
    return [printed](SceneObject& camera) -> ArTracker& { return camera.add_component<PageTracker>(printed); };
}

void frame(void* data)
{
    Page& page = *static_cast<Page*>(data);
    const double now = emscripten_get_now();
    if (page.canvas.hidden()) {
        // Out of sight the game waits; it does not catch up on return.
        page.last_ms = now;
        return;
    }
    const float dt = page.last_ms > 0.0 ? std::min(static_cast<float>((now - page.last_ms) / 1000.0), longest_frame) : 0.0f;
    page.last_ms = now;

    World& world = page.session->world();
    page.input.pump(world.input());
    world.set_screen_size(page.canvas.fit());
    page.device.sync(world.device());
    if (auto position = page.location.update(dt))
        put_player_at(world, page.projection, *position);
    world.tick(dt);
    page.input.follow_focus(focused_field(world));
    page.location.hold_message(std::any_of(message_waits_for.begin(), message_waits_for.end(),
        [&world](const char* name) { return world.find(name) != nullptr; }));
    // The screen stays on while the player walks with the map.
    const bool on_map = world.find("Map Camera") != nullptr;
    page.wake_lock.keep_awake(on_map);
    // Logged in and on the map, the player may walk out of the network's
    // reach: the camera's tracker is fetched while the browser is idle.
    if (on_map && world.prefs().get_int(Account::LoginState, 0) == 1)
        PageTracker::prefetch();
    page.renderer.render(world, page.image);
    page.canvas.present(page.image);
    page_frame_cost(emscripten_get_now() - now);
}

} // namespace

int main()
{
    auto* page = the_page = new Page(); // lives as long as the page
    std::string error;
    auto map = MapData::load(content_dir, page->projection, error);
    if (!map) {
        page_fail(error.c_str());
        return 1;
    }
    page->map = std::move(*map);
    page->prefs = std::make_unique<PrefStore>(LocalStoragePrefs::open(page->log));
    const std::string origin = take_js_text(page_origin());
    page->tables = std::make_unique<FetchTables>(origin, tables_timeout_ms, page->log);
    page->credentials = std::make_unique<PasswordCredentials>(*page->prefs, std::string(Account::LoginAccount));
    // The bike-share service named by ?bikes= (and ?bikes-feed=), else the
    // desktop's fixture, which the page serves beside itself.
    page->bikes.http = &page->http;
    page->bikes.address = take_js_text(page_setting("bikes"));
    if (page->bikes.address.empty())
        page->bikes.address = origin + "/bikes";
    while (page->bikes.address.ends_with('/'))
        page->bikes.address.pop_back();
    if (error = FetchHttpClient::address_error(page->bikes.address); !error.empty()) {
        page_fail(("?bikes=: " + error).c_str());
        return 1;
    }
    if (const std::string feed = take_js_text(page_setting("bikes-feed")); !feed.empty()) {
        const auto kind = BikeFeed::kind_named(feed);
        if (!kind) {
            page_fail(("?bikes-feed= takes " + BikeFeed::names() + ", not " + feed).c_str());
            return 1;
        }
        page->bikes.feed = *kind;
    }
    // The phone's camera, with the aim buttons beside it; the end card's
    // keepsake is handed to the browser as a download. A login that the
    // service cannot be reached for is checked against the last one it took
    // on this phone.
    GameSession::Parts parts{content_dir, page->art, page->map, page->projection, take_js_text(page_scene()),
        page->credentials.get(), &page->bikes, camera_tracking(page->art), [](const RgbaImage& picture, std::string& where) {
            if (!download_picture(picture, "pingxi-keepsake.png", where))
                return false;
            where = "下載的 pingxi-keepsake.png";
            return true;
        }};
    parts.login_check = &page->login_check;
    page->session = GameSession::start(parts, World::Services{page->log, *page->prefs, *page->tables}, error);
    if (!page->session) {
        page_fail(error.c_str());
        return 1;
    }
    emscripten_set_main_loop_arg(frame, page, 0, true);
    return 0;
}

namespace {

// A widget's box in canvas pixels from the top-left.
nlohmann::json box_of(const std::string& name, const UiRect::Area& area, Vec2 screen)
{
    return {{"name", name}, {"x", area.min.x}, {"y", screen.y - area.min.y - area.size.y}, {"width", area.size.x}, {"height", area.size.y}};
}

} // namespace

// Every live button and input field on the screen with its box in canvas
// pixels from the top-left, as JSON: what the page's layout tests measure.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pingxi_tappables()
{
    static std::string listed;
    nlohmann::json all = nlohmann::json::array();
    if (the_page && the_page->session) {
        const World& world = the_page->session->world();
        const Vec2 screen = world.screen_size();
        world.for_each_live_component([&](Component& component) {
            const UiRect* rect = component.object().get_component<UiRect>();
            if (!rect || (!dynamic_cast<Button*>(&component) && !dynamic_cast<InputField*>(&component)))
                return;
            const UiRect::Area area = rect->screen_area();
            if (area.min.x >= screen.x || area.min.y >= screen.y || area.min.x + area.size.x <= 0.0f || area.min.y + area.size.y <= 0.0f)
                return;
            all.push_back(box_of(component.object().name(), area, screen));
        });
    }
    listed = all.dump();
    return listed.c_str();
}

// The box of the first shown widget of that name, as pingxi_tappables gives
// one, or null: where the page's tests find a panel the page's own lines
// must leave in sight, and where the camera's line goes under the
// investigation's back button. A scene object that is no widget (a landmark on the
// map) has an empty box where the camera shows it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pingxi_shown(const char* name)
{
    static std::string found;
    nlohmann::json box = nullptr;
    if (the_page && the_page->session) {
        const World& world = the_page->session->world();
        const SceneObject* object = world.find(name);
        if (const UiRect* rect = object ? object->get_component<UiRect>() : nullptr)
            box = box_of(object->name(), rect->screen_area(), world.screen_size());
        else if (const auto at = object ? screen_point_of(world, name) : std::nullopt)
            box = box_of(object->name(), {*at, Vec2{0.0f}}, world.screen_size());
    }
    found = box.dump();
    return found.c_str();
}

// The tracker's last answer: the milliseconds its worker took over the
// picture, and in `about` whether it searched it (not only followed, 1 or 0)
// and how many pictures it answered since the investigation opened; -1
// before the camera's first picture. For the page's measurements.
extern "C" EMSCRIPTEN_KEEPALIVE double pingxi_tracking_cost(int* about)
{
    const PageTracker* tracker = PageTracker::open_now();
    if (!tracker || !tracker->camera_picture())
        return -1.0;
    if (about) {
        about[0] = tracker->last_searched() ? 1 : 0;
        about[1] = static_cast<int>(tracker->pictures());
    }
    return tracker->last_cost_ms();
}
