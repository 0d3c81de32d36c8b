// One frame of the whole map scene drawn by the software renderer at 540 x 960:
// the ground, the river, the rail line and the roads, 40 landmarks with their
// glow, the player's marker, and the chat window's rows of Chinese text over it.
#include "app/map_data.h"
#include "platform/camera.h"
#include "platform/halo.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/remote_tables.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/software_renderer.h"
#include "platform/sdl/ttf_glyph_source.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/world.h"

#include "no_tables.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

using namespace pingxi;
using bench::NoTables;


// build_map_scene uses these as rows 0 to 7 with a fixed bound of 8, so the array and that loop
// must change length together. The "N>" and ">>" marks are passed to the text as they stand.
constexpr const char* chat_lines[] = {
    "N>歡迎來到平溪，我是你的嚮導諾爾。",
    ">>你好！我們要從哪裡開始？",
    "N>先到平溪老街看看吧，天燈就是從這裡升起的。",
    ">>好，我現在就過去。",
    "N>沿著鐵道走，注意火車喔。",
    "N>到了之後，點一下地圖上的地標。",
    ">>看到了，是菁桐車站嗎？",
    "N>對！菁桐是平溪線的終點站。",
};

// Returns the renderer so that a caller can set more on it, as the player's marker does with its
// shading. The mesh is shared and const, so what differs between objects, the colour and position,
// is kept outside it.
MeshRenderer& add_mesh(World& world, const char* name, std::shared_ptr<const Mesh> mesh, Vec3 at, Color color)
{
    auto& object = world.create(name);
    object.transform().local_position = at;
    auto& renderer = object.add_component<MeshRenderer>();
    renderer.mesh = std::move(mesh);
    renderer.color = color;
    return renderer;
}

// Returns the rect rather than the object, and callers reach the object through it to add an Image
// or Text or to hang children under it.
UiRect& add_widget(World& world, SceneObject& parent, const char* name, Vec2 position, Vec2 size)
{
    auto& object = world.create(name, &parent);
    auto& rect = object.add_component<UiRect>();
    rect.size_delta = size;
    rect.set_anchored_position({position.x, position.y, 0.0f});
    return rect;
}

void build_map_scene(World& world, const MapData& map)
{
    // Held to the end of the function: fields are filled in after add_component, and the
    // components must not go live before their mesh, colour or text is set.
    World::Building building(world);
    auto& camera = world.create("Map Camera");
    // The oblique view: high over the player, looking down and north.
    camera.transform().local_position = {0.0f, 160.0f, -190.0f};
    // With a pitch of 40 degrees from a height of 160, the centre of the view meets the ground 160
    // / tan 40° = 191 ahead, at z = 1, almost on the player's marker at the origin.
    camera.transform().set_local_euler_angles({40.0f, 0.0f, 0.0f});
    camera.add_component<Camera>().far_plane = 3000.0f;

    map.build(world, nullptr);

    // One box serves all 40 landmarks; each call copies the pointer, not the mesh.
    auto box = std::make_shared<const Mesh>(Mesh::box({12.0f, 16.0f, 12.0f}));
    for (int i = 0; i < 40; ++i) {
        // Landmarks spread over the valley round the station.
        const float angle = i * 2.4f;
        // A spiral: each step turns 2.4 radians (about 137 degrees) and moves 14 further out, so
        // neighbours in the count land far apart. The radius runs from 30 at i = 0 to 576 at i =
        // 39, round a centre at z = 150, well inside the camera's far plane.
        const float radius = 30.0f + 14.0f * i;
        const Vec3 at{radius * std::cos(angle), 8.0f, radius * std::sin(angle) + 150.0f};
        auto& landmark = add_mesh(world, "Landmark", box, at, {0.85f, 0.55f, 0.30f, 1.0f});
        auto& glow = world.create("Glow", &landmark.object());
        glow.transform().local_position = {0.0f, 10.0f, 0.0f};
        auto& halo = glow.add_component<Halo>();
        halo.size = 14.0f;
        halo.color = {1.0f, 0.9f, 0.4f, 0.6f};
    }
    add_mesh(world, "PlayerTarget", std::make_shared<const Mesh>(Mesh::marker(4.0f, 12.0f)), {0.0f, 0.0f, 0.0f},
        {0.9f, 0.2f, 0.2f, 1.0f})
        .shading = MeshRenderer::Shading::unlit;

    auto& canvas = world.create("Canvas");
    canvas.add_component<Canvas>();
    canvas.add_component<CanvasScaler>();
    canvas.add_component<UiRect>();
    auto& chat = add_widget(world, canvas, "Chat", {0.0f, -560.0f}, {1000.0f, 760.0f});
    chat.object().add_component<Image>().color = {0.05f, 0.08f, 0.12f, 0.75f};
    // Rows step down by 90 and are 84 high, which leaves 6 between them: row 0 is at 320 and row 7
    // at -310.
    for (int row = 0; row < 8; ++row) {
        auto& line = add_widget(world, chat.object(), "Row", {0.0f, 320.0f - row * 90.0f}, {940.0f, 84.0f});
        auto& text = line.object().add_component<Text>();
        text.set_text(chat_lines[row]);
        text.font_size = 42.0f;
        text.alignment = Text::Alignment::middle_left;
    }
    auto& title = add_widget(world, canvas, "Title", {0.0f, 820.0f}, {1000.0f, 160.0f});
    title.object().add_component<Image>().color = {1.0f, 1.0f, 1.0f, 0.85f};
    auto& title_text = add_widget(world, title.object(), "TitleText", {0.0f, 0.0f}, {940.0f, 140.0f}).object().add_component<Text>();
    title_text.set_text("平溪老街：天燈的故鄉");
    title_text.color = Color::black();
    title_text.font_size = 56.0f;
    title_text.alignment = Text::Alignment::middle_center;
}

void RenderMapScene(benchmark::State& state)
{
    std::string error;
    auto font = TtfGlyphSource::open(TtfGlyphSource::default_file, TtfGlyphSource::default_family, error);
    auto map = MapData::load(std::filesystem::path(PINGXI_SOURCE_DIR) / "content", MapProjection{}, error);
    // Both are needed before anything is drawn; without either the run is reported as an error and
    // returns before the timed loop.
    if (!font || !map) {
        state.SkipWithError(error.c_str());
        return;
    }
    Log log;
    log.set_stderr(false);
    PrefStore prefs;
    NoTables tables(log);
    // The log, preferences and tables are declared before the world, so they are destroyed after
    // it.
    World world(World::Services{log, prefs, tables});
    world.set_screen_size({540.0f, 960.0f});
    build_map_scene(world, *map);

    // Takes a plain pointer, so the font must stay owned by this function for as long as the
    // renderer is in use.
    SoftwareRenderer renderer(font.get());
    RgbaImage image;
    renderer.render(world, image); // the glyphs go into the atlas once
    // The time column is the frame time.
    for (auto _ : state) {
        // The world is not stepped between renders, so each pass draws the same scene and the time
        // is that of drawing alone, without component updates.
        renderer.render(world, image);
        benchmark::DoNotOptimize(image.pixels.data());
    }
}
BENCHMARK(RenderMapScene)->Unit(benchmark::kMillisecond);

} // namespace
