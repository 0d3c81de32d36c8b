#pragma once

#include "app/headless_runner.h"

#include <filesystem>
#include <optional>
#include <string>

namespace pingxi {

// What the front end is told (CommandLine reads it from the flags): window or
// headless, the font, and where the player's position comes from.
struct RenderOptions {
    enum class Location { keyboard_walk, gpx_replay, gpsd };

    bool headless = false;              // no window; the script drives
    std::filesystem::path script;       // played in the window too, at the frame rate
    bool trace_script = false;          // each command's line on stdout as it starts
    // The run kills itself (SIGKILL) there, for tests of what a kill leaves
    // (HeadlessRunner::KillMoment).
    std::optional<HeadlessRunner::KillMoment> kill_at;
    std::filesystem::path font_file;
    Location location = Location::keyboard_walk;
    std::filesystem::path gpx_file;
    std::string gpsd_host;
    std::string gpsd_port;
};

} // namespace pingxi
