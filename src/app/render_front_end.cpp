/*
 * Assembles the parts a run needs, then drives the world frame by frame. FrontEnd::open() builds
 * the parts in order and gives up at the first that fails, leaving the reason in `error`. run()
 * then picks between the window's loop and the script's, and in both a frame goes through step(),
 * which moves the player first and ticks the world after. A script's first walk replaces the
 * location source for the rest of the run.
 */
#include "app/render_front_end.h"

#include "app/Settings.h"
#include "app/game_session.h"
#include "app/headless_runner.h"
#include "app/scenes/map_scene_parts.h"
#include "platform/data_folder.h"
#include "platform/gpsd/gpsd_source.h"
#include "platform/gpx/gpx_replay.h"
#include "platform/location/keyboard_walk.h"
#include "platform/render/software_renderer.h"
#include "platform/scene_object.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/ttf_glyph_source.h"
#include "platform/world.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

namespace pingxi {

namespace {

// The longest frame the world is given, so that a stall (a dragged window,
// a breakpoint) does not throw the player across the map.
constexpr float longest_frame = 0.1f;
// Where the display does not pace the frames, the loop does, so as not to
// spin a core for frames nobody sees.
constexpr std::chrono::microseconds shortest_frame{16667};

// The parser's message gets the file's path put in front, so that the one line shown to the user
// names the script as well as the trouble.
std::optional<std::vector<HeadlessCommand>> read_script(const std::filesystem::path& file, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto commands = HeadlessScript::parse(text.str(), error);
    if (!commands)
        error = file.string() + " " + error;
    return commands;
}

} // namespace

// Tries the folder's uses in turn: making it, listing it, writing in it. The first that fails
// gives the text returned.
std::string data_folder_problem(const std::filesystem::path& folder)
{
    std::error_code error = create_data_folder(folder);
    if (error || !std::filesystem::is_directory(folder))
        return "cannot use the data folder " + folder.string() + (error ? ": " + error.message() : ": it is not a folder");
    std::filesystem::directory_iterator listing(folder, error);
    if (error)
        return "cannot read the data folder " + folder.string() + ": " + error.message();
    // Writing is what the program does there; a probe file tells it truly,
    // whoever runs it.
    const auto probe = folder / ".pingxi-write-check";
    {
        // The inner block closes the stream before the probe is removed.
        std::ofstream out(probe);
        if (!out)
            return "cannot write in the data folder " + folder.string();
    }
    // The outcome of the removal is not looked at: the write has already answered the question.
    std::filesystem::remove(probe, error);
    return {};
}

std::unique_ptr<FrontEnd> FrontEnd::open(const Settings& settings, const RenderOptions& options, std::string& error)
{
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<FrontEnd> front_end(new FrontEnd());
    if (error = data_folder_problem(settings.data_dir); !error.empty())
        return nullptr;

    auto map = MapData::load(settings.content_dir, front_end->projection_, error);
    if (!map)
        return nullptr;
    front_end->map_ = std::move(*map);

    front_end->font_ = TtfGlyphSource::open(options.font_file, TtfGlyphSource::default_family, error);
    if (!front_end->font_)
        return nullptr;
    // The renderer is handed a bare pointer. font_ is declared before renderer_, so it is
    // destroyed after it; keep that order.
    front_end->renderer_ = std::make_unique<SoftwareRenderer>(front_end->font_.get());

    switch (options.location) {
    case RenderOptions::Location::keyboard_walk: {
        auto walk = std::make_unique<KeyboardWalk>(*front_end->map_.start, front_end->projection_);
        // Taken before the move below: location_ owns the walk, and walk_ is only a second way to
        // it, for run_window() to steer. It stays null for the other sources.
        front_end->walk_ = walk.get();
        front_end->location_ = std::move(walk);
        break;
    }
    case RenderOptions::Location::gpx_replay: {
        auto track = GpxTrack::load(options.gpx_file, error);
        if (!track)
            return nullptr;
        front_end->location_ = std::make_unique<GpxReplay>(std::move(*track));
        break;
    }
    case RenderOptions::Location::gpsd:
        front_end->location_ = GpsdSource::connect(options.gpsd_host, options.gpsd_port, error);
        if (!front_end->location_)
            return nullptr;
        break;
    }

    if (!options.script.empty()) {
        auto script = read_script(options.script, error);
        if (!script)
            return nullptr;
        front_end->script_ = std::move(*script);
        front_end->trace_script_ = options.trace_script;
        front_end->kill_at_ = options.kill_at;
        front_end->script_file_ = options.script;
    }
    // Opened last, so that a bad script, track or font ends the run before a window appears.
    if (!options.headless) {
        front_end->window_ = SdlWindow::open("平溪", SdlWindow::default_size, error);
        if (!front_end->window_) {
            error += "; for a run without a display, use --headless --script FILE";
            return nullptr;
        }
    }
    return front_end;
}

// Defined here because the header only forward-declares the types its unique_ptrs hold, and
// destroying them needs the full types.
FrontEnd::~FrontEnd() = default;

// The player is moved before the tick, so the world's own update sees this frame's position. When
// the source has no position to give, the player stays put and the world still ticks.
void FrontEnd::step(World& world, float dt)
{
    LocationSource& source = scripted_walk_ ? *scripted_walk_ : *location_;
    if (auto position = source.update(dt))
        put_player_at(world, projection_, *position);
    world.tick(dt);
}

bool FrontEnd::run(World& world, std::string& error)
{
    // Without a window the script is the only way to run; RenderOptions::take() refuses --headless
    // without one.
    return window_ && script_.empty() ? run_window(world) : run_script(world, error);
}

GlyphSource& FrontEnd::glyphs() { return *font_; }

bool FrontEnd::run_window(World& world)
{
    RgbaImage image;
    auto last = std::chrono::steady_clock::now();
    while (window_->pump_events(world)) {
        const auto now = std::chrono::steady_clock::now();
        // The time since the last frame began, its sleep included. A stall of 2 s still moves the
        // world by only 0.1 s; the rest is dropped, not caught up.
        const float dt = std::min(std::chrono::duration<float>(now - last).count(), longest_frame);
        last = now;
        if (walk_)
            walk_->steer(window_->arrows_held(), window_->shift_held());
        step(world, dt);
        renderer_->render(world, image);
        window_->present(image);
        // Measured from the frame's start: work of 5 ms leaves about 11.7 ms to sleep, and a frame
        // that took longer than 16.667 ms does not sleep at all.
        std::this_thread::sleep_until(now + shortest_frame);
    }
    return true;
}

bool FrontEnd::run_script(World& world, std::string& error)
{
    RgbaImage image;
    // Runs one frame of dt seconds for the runner. Without a window nothing is drawn or waited for
    // here, so a script goes as fast as it can; with one, false reports that the window was
    // closed.
    HeadlessRunner runner(world, *renderer_, [&](float dt) {
        if (!window_) {
            step(world, dt);
            if (after_frame)
                after_frame();
            return true;
        }
        // Shown at the pace a player would see it.
        const auto began = std::chrono::steady_clock::now();
        if (!window_->pump_events(world))
            return false;
        step(world, dt);
        if (after_frame)
            after_frame();
        renderer_->render(world, image);
        window_->present(image);
        std::this_thread::sleep_until(began + std::chrono::duration<float>(dt));
        return true;
    });
    // The hooks are copied at this point, so they must be set before run() is called.
    runner.on_target_in = on_target_in;
    runner.on_target_out = on_target_out;
    runner.widget_at = widget_at;
    runner.on_walk = [&](const HeadlessCommand& command, std::string& problem) { return start_walk(world, command, problem); };
    // False again once the track is used up, though scripted_walk_ is kept and step() goes on
    // asking it.
    runner.walking = [this] { return scripted_walk_ && !scripted_walk_->finished(); };
    runner.on_mark = [](const std::string& mark) {
        std::printf("mark %s\n", mark.c_str());
        std::fflush(stdout);
    };
    runner.kill_at = kill_at_;
    runner.on_kill = [](int line, int frame) {
        std::printf("killed at line %d frame %d\n", line, frame);
        // SIGKILL cannot be caught and ends the process without flushing stdio, so the line has to
        // leave the buffer first.
        std::fflush(stdout);
        std::raise(SIGKILL);
    };
    if (trace_script_) {
        runner.on_command = [&runner](const HeadlessCommand& command) {
            std::printf("line %d frame %ld\n", command.line, runner.frames_run());
            std::fflush(stdout);
        };
    }
    return runner.run(script_, error);
}

// Only sets the walk up and returns; the steps that follow carry it out, and the `walking` hook
// tells when it is over. A new walk replaces an earlier one.
bool FrontEnd::start_walk(World& world, const HeadlessCommand& command, std::string& error)
{
    const SceneObject* player = world.find(player_target);
    if (!player) {
        error = "no player's marker is shown";
        return false;
    }
    GpxTrack track;
    if (command.kind == HeadlessCommand::Kind::walk_along) {
        // A track lies beside the script that walks it.
        const std::filesystem::path file = script_file_.parent_path() / command.text;
        auto loaded = GpxTrack::load(file, error);
        if (!loaded)
            return false;
        track = std::move(*loaded);
    } else {
        const SceneObject* goal = world.find(command.text);
        if (!goal) {
            error = "no object named " + command.text + " is shown";
            return false;
        }
        // Two points without times make a straight line from the player to the goal. The goal's
        // position is read once, so a goal that moves later is not followed.
        track.points = {{projection_.to_geo(player->transform().position()), std::nullopt},
            {projection_.to_geo(goal->transform().position()), std::nullopt}};
    }
    // At a run, so that a watched playthrough does not take the whole afternoon.
    scripted_walk_ = std::make_unique<GpxReplay>(std::move(track), KeyboardWalk::running_speed);
    return true;
}

} // namespace pingxi
