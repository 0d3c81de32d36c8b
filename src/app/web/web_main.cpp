// The game in a phone's browser: the page's canvas, touch, keyboard and
// position around the same game, scenes and renderer as the desktop's, one
// frame per animation frame of the browser.
#include "app/art/ArtBook.h"
#include "app/game_session.h"
#include "app/render_map_data.h"
#include "platform/location/map_projection.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/render/software_renderer.h"
#include "platform/ui/input_field.h"
#include "platform/web/canvas_glyph_source.h"
#include "platform/web/fetch_tables.h"
#include "platform/web/js_text.h"
#include "platform/web/geolocation_source.h"
#include "platform/web/local_storage_prefs.h"
#include "platform/web/page_canvas.h"
#include "platform/web/page_device.h"
#include "platform/web/page_input.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

using namespace pingxi;

namespace {

// As on the desktop: the longest frame the world is given, so that a stall
// does not throw the player across the map.
constexpr float longest_frame = 0.1f;
// Each request to the table service gets this long in all.
constexpr int tables_timeout_ms = 15000;
const char* const content_dir = "/content"; // where the page's data file puts the content

// The page's address, where the table service also answers.
EM_JS(char*, page_origin, (), { return allocateUTF8(window.location.origin); });

// The scene to start in: ?scene=Map, as the desktop's --scene.
EM_JS(char*, page_scene, (), {
    const scene = new URLSearchParams(window.location.search).get("scene");
    return allocateUTF8(scene === "Map" ? "Map" : "Title");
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
    std::unique_ptr<GameSession> session;
    SoftwareRenderer renderer{&glyphs};
    PageCanvas canvas;
    PageInput input;
    PageDevice device;
    GeolocationSource location;
    RgbaImage image;
    double last_ms = 0.0;
};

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
    page.renderer.render(world, page.image);
    page.canvas.present(page.image);
    page_frame_cost(emscripten_get_now() - now);
}

} // namespace

int main()
{
    auto* page = new Page(); // lives as long as the page
    std::string error;
    auto map = MapData::load(content_dir, page->projection, error);
    if (!map) {
        page_fail(error.c_str());
        return 1;
    }
    page->map = std::move(*map);
    page->prefs = std::make_unique<PrefStore>(LocalStoragePrefs::open(page->log));
    page->tables = std::make_unique<FetchTables>(take_js_text(page_origin()), tables_timeout_ms, page->log);
    // The page remembers no password (the account panel asks for it at each
    // login) and has no bike share client (the bike panel says the service
    // cannot be reached); the camera is the simulated tracker's buttons.
    page->session = GameSession::start({content_dir, page->art, page->map, page->projection, take_js_text(page_scene())},
        World::Services{page->log, *page->prefs, *page->tables}, error);
    if (!page->session) {
        page_fail(error.c_str());
        return 1;
    }
    emscripten_set_main_loop_arg(frame, page, 0, true);
    return 0;
}
