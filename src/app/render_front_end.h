#pragma once

#include "app/headless_script.h"
#include "app/map_data.h"
#include "app/render_options.h"
#include "platform/location/map_projection.h"
#include "platform/render/rgba_image.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pingxi {

class GlyphSource;
class GpxReplay;
class KeyboardWalk;
class LocationSource;
class SceneObject;
class SdlWindow;
class SoftwareRenderer;
class TtfGlyphSource;
class World;
struct Settings;

// The desktop front end around the game's world: the window's loop, or a
// headless script; the renderer; and the location source, which puts the
// scene object "PlayerTarget" at the player's latitude and longitude every
// frame (keeping its height).
class FrontEnd {
public:
    static constexpr const char* player_target = "PlayerTarget";

    // Checks everything the run needs before a scene is built, so that a bad
    // set-up ends with one line and never half-way: the data folder, the map
    // file, the font, the script, the location source and, for a window, a
    // display. Null, with that line in `error`.
    static std::unique_ptr<FrontEnd> open(const Settings& settings, const RenderOptions& options, std::string& error);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    const MapData& map() const { return map_; }
    const MapProjection& projection() const { return projection_; }
    SoftwareRenderer& renderer() { return *renderer_; }
    // The font the renderer letters with, for whatever else needs letters.
    GlyphSource& glyphs();

    // What the headless commands target-in and target-out do; false fails
    // the script at that line (HeadlessRunner's hooks).
    std::function<bool(const std::string& target)> on_target_in;
    std::function<bool(const std::string& target)> on_target_out;
    std::function<SceneObject*(Vec2 pixel)> widget_at; // HeadlessRunner's hook
    // After every frame of a script (a transcript's record).
    std::function<void()> after_frame;

    // One frame: the player's position, then the world's tick.
    void step(World& world, float dt);
    // The window's loop until it is closed, or the script to its end (in the
    // window when there is one). False, with `error` set, when the script fails.
    bool run(World& world, std::string& error);

private:
    FrontEnd() = default;
    bool run_window(World& world);
    bool run_script(World& world, std::string& error);
    bool start_walk(World& world, const HeadlessCommand& command, std::string& error);

    std::unique_ptr<TtfGlyphSource> font_;
    std::unique_ptr<SoftwareRenderer> renderer_;
    std::unique_ptr<LocationSource> location_;
    // A script's walk, which takes the place of the location source from
    // the script's first walk on.
    std::unique_ptr<GpxReplay> scripted_walk_;
    KeyboardWalk* walk_ = nullptr; // the location source, when it is the keyboard walk
    std::unique_ptr<SdlWindow> window_;
    std::vector<HeadlessCommand> script_;
    bool trace_script_ = false;
    std::optional<HeadlessRunner::KillMoment> kill_at_;
    std::filesystem::path script_file_;
    MapProjection projection_;
    MapData map_;
};

// Whether the program can keep its files in the folder (made if missing):
// an empty text if so, else why not.
std::string data_folder_problem(const std::filesystem::path& folder);

} // namespace pingxi
