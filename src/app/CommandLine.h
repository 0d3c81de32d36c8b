#pragma once

#include "app/Settings.h"
#include "app/render_options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pingxi {

// The program's own choices, besides the front end's and the settings.
struct ProgramOptions {
    bool check_content = false; // check the content tables and exit
    std::string scene;          // where a run starts: Title or Map
    std::string print_targets;  // write the printed targets into this folder and exit
    std::string scan;           // track the targets on this camera or video file and exit
    std::string transcript;     // what the player sees, an event a line
    std::uint32_t seed = 1;     // the game's random numbers
    bool verbose = false;       // the log's information lines on stderr too
};

// Everything the program is told: flags first, then environment variables,
// then the defaults, all read from one table of flags (CommandLine.cpp).
// There is no configuration file.
struct CommandLine {
    Settings settings;
    RenderOptions front_end;
    ProgramOptions program;
    bool show_help = false;

    // Null, with `error` set, when the command line is wrong.
    static std::optional<CommandLine> parse(const std::vector<std::string>& arguments, std::string& error);
    static std::string usage();
};

} // namespace pingxi
