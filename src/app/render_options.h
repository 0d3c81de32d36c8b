#pragma once

#include "app/headless_runner.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pingxi {

// The front end's command-line flags: window or headless, the font, and
// where the player's position comes from.
struct RenderOptions {
    enum class Location { keyboard_walk, gpx_replay, gpsd };

    bool headless = false;              // --headless: no window; the script drives
    std::filesystem::path script;       // --script FILE: played in the window too, at the frame rate
    bool trace_script = false;          // --trace-script: each command's line on stdout as it starts
    // --kill-at LINE[:FRAME]: the run kills itself (SIGKILL) there, for tests
    // of what a kill leaves (HeadlessRunner::KillMoment)
    std::optional<HeadlessRunner::KillMoment> kill_at;
    std::filesystem::path font_file;    // --font FILE; default Noto Sans CJK
    Location location = Location::keyboard_walk; // --location walk | gpx:FILE | gpsd[:HOST[:PORT]]
    std::filesystem::path gpx_file;
    std::string gpsd_host;
    std::string gpsd_port;

    // Takes the front end's flags out of `arguments`, leaving the others for
    // the program's settings. Null, with `error` set, when they are wrong.
    static std::optional<RenderOptions> take(std::vector<std::string>& arguments, std::string& error);
    static const char* usage();
};

} // namespace pingxi
