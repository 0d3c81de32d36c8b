/*
 * Builds the program's settings from defaults, environment variables and arguments, all driven by
 * the one table `flags`. Each entry's `apply` writes its value into the CommandLine and returns an
 * error text, empty when the value is taken. parse calls it for the defaults and the environment
 * first and for the arguments afterwards, so a later source overwrites an earlier one. Rules that
 * involve two flags are checked once everything has been read, and usage prints the same table.
 */
#include "app/CommandLine.h"

#include "platform/data_folder.h"
#include "platform/gpsd/gpsd_source.h"
#include "platform/sdl/ttf_glyph_source.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace pingxi {

namespace {

std::string read_location(CommandLine& line, const std::string& value)
{
    RenderOptions& options = line.front_end;
    if (value == "walk") {
        options.location = RenderOptions::Location::keyboard_walk;
        return "";
    }
    // A bare "gpx:" names no file, so it falls through to the error at the end.
    if (value.starts_with("gpx:") && value.size() > 4) {
        options.location = RenderOptions::Location::gpx_replay;
        options.gpx_file = value.substr(4);
        return "";
    }
    if (value == "gpsd" || value.starts_with("gpsd:")) {
        options.location = RenderOptions::Location::gpsd;
        // The defaults go in first and are overwritten only by what was given. "gpsd" and "gpsd:"
        // keep both, and "gpsd:box" changes the host alone.
        options.gpsd_host = GpsdSource::default_host;
        options.gpsd_port = GpsdSource::default_port;
        if (value.size() > 5) {
            const std::string where = value.substr(5);
            // The last colon splits host from port: "box:3000" gives "box" and "3000". Without a
            // colon, substr runs to the end and the whole text is the host.
            const auto colon = where.rfind(':');
            options.gpsd_host = where.substr(0, colon);
            if (colon != std::string::npos)
                options.gpsd_port = where.substr(colon + 1);
        }
        // Catches a half that was left out, as in "gpsd::3000" (no host) or "gpsd:box:" (no port).
        // Whether the port is a number is not checked here.
        if (options.gpsd_host.empty() || options.gpsd_port.empty())
            return "--location gpsd:HOST:PORT needs both a host and a port";
        return "";
    }
    return "--location takes walk, gpx:FILE or gpsd[:HOST[:PORT]], not " + value;
}

std::string read_kill_moment(CommandLine& line, const std::string& value)
{
    // Filled in locally and copied to the options only when the whole text is valid, so a refused
    // value never sets kill_at.
    HeadlessRunner::KillMoment moment;
    const char* end = value.data() + value.size();
    auto read = std::from_chars(value.data(), end, moment.line);
    if (read.ec == std::errc{} && read.ptr != end && *read.ptr == ':')
        read = std::from_chars(read.ptr + 1, end, moment.frame);
    // from_chars stops at the first character it cannot use, so the comparison with `end` is what
    // refuses "12x" or "12:3x". Lines count from 1 and frames from 0.
    if (read.ec != std::errc{} || read.ptr != end || moment.line < 1 || moment.frame < 0)
        return "--kill-at takes LINE or LINE:FRAME (whole numbers), not " + value;
    line.front_end.kill_at = moment;
    return "";
}

std::string read_seed(CommandLine& line, const std::string& value)
{
    const char* end = value.data() + value.size();
    // Writes straight into the seed, so "12x" leaves 12 there before it is refused; parse then
    // returns no CommandLine, and the value goes no further. A number too large for the seed's
    // type is reported through `error`.
    const auto [stop, error] = std::from_chars(value.data(), end, line.program.seed);
    if (value.empty() || error != std::errc{} || stop != end)
        return "--seed takes a whole number from 0 to 4294967295, not " + (value.empty() ? "nothing" : value);
    return "";
}

// A value taken as it stands.
template <class Variable>
std::string taken(Variable& variable, const std::string& value)
{
    variable = value;
    return "";
}

std::string switched_on(bool& variable)
{
    variable = true;
    return "";
}

// One row of the table. `apply` is a plain function pointer, so the lambdas in the table can
// capture nothing and reach the settings only through the CommandLine they are given.
struct Flag {
    const char* flag;
    // Also tells parse whether to consume the next argument; a flag with null here gets an empty
    // string passed to `apply`.
    const char* value;    // null: takes no value
    const char* variable; // null: a flag only
    // Goes through `apply` like a typed value, but parse does not look at the error it returns, so
    // a fallback has to be one that `apply` accepts.
    const char* fallback; // the value before the environment and the flags; null: none
    const char* meaning;
    // An error, or nothing when the value is taken.
    std::string (*apply)(CommandLine&, const std::string& value);
};

// The one list of flags: parsing and --help both read it.
const Flag flags[] = {
    {"--data-dir", "DIR", "PINGXI_DATA_DIR", nullptr,
        "where progress and logs are kept (default $XDG_DATA_HOME/pingxi or ~/.local/share/pingxi)",
        [](CommandLine& c, const std::string& v) { return taken(c.settings.data_dir, v); }},
    {"--content", "DIR", "PINGXI_CONTENT_DIR", "content", "the authored content folder holding tables/*.csv",
        [](CommandLine& c, const std::string& v) { return taken(c.settings.content_dir, v); }},
    {"--tables", "URL", "PINGXI_TABLES_URL", nullptr,
        "the table service's address (default: the in-process tables seeded from the content)",
        [](CommandLine& c, const std::string& v) { return taken(c.settings.tables_url, v); }},
    {"--tables-ca", "FILE", "PINGXI_TABLES_CA_FILE", nullptr,
        "the certificate authorities (PEM) to trust for the table service, for a private deployment "
        "(default: the system's)",
        [](CommandLine& c, const std::string& v) { return taken(c.settings.tables_ca_file, v); }},
    {"--bikes", "URL", "PINGXI_BIKES_URL", nullptr,
        "the bike-share service's base address: https, or http on this machine (default: the content's "
        "bikes/ folder, a fixture of Pingxi's stations)",
        [](CommandLine& c, const std::string& v) { return taken(c.settings.bikes_url, v); }},
    {"--bikes-feed", "KIND", "PINGXI_BIKES_FEED", "rent-data", "what it serves: rent-data, youbike2 or gbfs",
        [](CommandLine& c, const std::string& v) { return taken(c.settings.bikes_feed, v); }},
    {"--camera", "SOURCE", "PINGXI_CAMERA", nullptr,
        "scan the printed targets on a V4L2 camera (/dev/videoN) or a video file (default: none, the "
        "investigation view's buttons aim at the targets)",
        [](CommandLine& c, const std::string& v) { return taken(c.settings.camera, v); }},
    {"--headless", nullptr, nullptr, nullptr, "no window: render into images, driven by --script",
        [](CommandLine& c, const std::string&) { return switched_on(c.front_end.headless); }},
    {"--script", "FILE", nullptr, nullptr,
        "a run's commands, one a line (in a window, played at the frame rate for a person to watch): "
        "tap X Y | tap-object NAME | drag X1 Y1 X2 Y2 [SECONDS] | type TEXT | wait SECONDS | frames N | "
        "target-in NAME | target-out NAME | screenshot FILE.png | wait-until CONDITION | mark TEXT | "
        "walk-to NAME | walk-along FILE.gpx (beside the script) | drag-object NAME to NAME | "
        "drag-object NAME by DX DY | when CONDITION: COMMAND, with CONDITION one of KEY OP N "
        "(OP: == != < <= > >=), shown NAME, hidden NAME, empty NAME (an empty field) "
        "(pixels from the bottom-left corner; # starts a comment)",
        [](CommandLine& c, const std::string& v) { return taken(c.front_end.script, v); }},
    {"--trace-script", nullptr, nullptr, nullptr,
        "print each command's line number as it starts, with the frames run before it",
        [](CommandLine& c, const std::string&) { return switched_on(c.front_end.trace_script); }},
    {"--kill-at", "LINE[:FRAME]", nullptr, nullptr,
        "(for tests) the run kills itself with SIGKILL before the FRAMEth frame (default 0) of the first "
        "command at or after script line LINE, and says where on stdout",
        read_kill_moment},
    {"--font", "FILE", nullptr, TtfGlyphSource::default_file, "the font with Noto Sans CJK TC in it",
        [](CommandLine& c, const std::string& v) { return taken(c.front_end.font_file, v); }},
    {"--location", "SRC", nullptr, "walk",
        "where the player is: walk (the arrow keys, Shift to run), gpx:FILE (replay a track) or "
        "gpsd[:HOST[:PORT]] (a GPS receiver through gpsd)",
        read_location},
    {"--check-content", nullptr, nullptr, nullptr,
        "check the content tables for every line the game reads, print what is missing, and exit "
        "(1 if anything is)",
        [](CommandLine& c, const std::string&) { return switched_on(c.program.check_content); }},
    {"--scene", "NAME", nullptr, "Title", "start in Title or in Map, as scripts may",
        [](CommandLine& c, const std::string& v) {
            // Stored even when the name is refused; the error makes parse discard the whole
            // CommandLine.
            c.program.scene = v;
            return v == "Title" || v == "Map" ? std::string() : "--scene takes Title or Map, not " + v;
        }},
    {"--print-targets", "DIR", nullptr, nullptr, "write each printed target as DIR/NAME.png, and exit",
        [](CommandLine& c, const std::string& v) { return taken(c.program.print_targets, v); }},
    {"--scan", "SOURCE", nullptr, nullptr,
        "look for the printed targets on a camera (/dev/videoN) or in a video file, print each target "
        "found and lost, and exit",
        [](CommandLine& c, const std::string& v) { return taken(c.program.scan, v); }},
    {"--transcript", "FILE", nullptr, nullptr,
        "write what the player sees and gets, an event a line with the game time of its frame (a script's "
        "run, for tests)",
        [](CommandLine& c, const std::string& v) { return taken(c.program.transcript, v); }},
    {"--seed", "N", nullptr, "1", "seed the game's random numbers", read_seed},
    {"--verbose", nullptr, nullptr, nullptr,
        "the log's information lines on stderr too, not only in pingxi.log in the data folder",
        [](CommandLine& c, const std::string&) { return switched_on(c.program.verbose); }},
};

// Matches the whole argument, so the joined form "--seed=5" is not found and parse reports it as
// an unknown option. Null when there is no match.
const Flag* find_flag(std::string_view name)
{
    for (const Flag& flag : flags)
        if (name == flag.flag)
            return &flag;
    return nullptr;
}

} // namespace

// Returns nothing and fills `error` at the first problem. `error` should be empty on entry,
// because the check after the last rules reads it even when no flag has written to it.
std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& arguments, std::string& error)
{
    CommandLine line;
    // The fallback goes in before the variable, and both before any argument: with
    // PINGXI_CONTENT_DIR=a and "--content b" the folder is first "content", then "a", then "b".
    for (const Flag& flag : flags) {
        if (flag.fallback)
            flag.apply(line, flag.fallback);
        // A variable that is set but empty counts as not set and leaves the fallback standing. A
        // bad value stops the parse here, even if an argument would have replaced it.
        if (flag.variable)
            if (const char* value = std::getenv(flag.variable); value && *value)
                if (error = flag.apply(line, value); !error.empty())
                    return std::nullopt;
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& given = arguments[i];
        // Reading goes on after --help, so an unknown option or a missing value later in the line
        // still ends in an error instead of the help.
        if (given == "--help" || given == "-h") {
            line.show_help = true;
            continue;
        }
        const Flag* flag = find_flag(given);
        if (!flag) {
            error = "unknown option " + given;
            return std::nullopt;
        }
        std::string value;
        // The next argument is the value whatever it looks like: in "--script --headless" the
        // script is named "--headless". A value is missing only at the end of the line.
        if (flag->value && i + 1 < arguments.size())
            value = arguments[++i];
        else if (flag->value && flag->apply != read_seed) { // the seed says what it takes even when missing
            error = given + " needs a value";
            return std::nullopt;
        }
        if (error = flag->apply(line, value); !error.empty())
            return std::nullopt;
    }
    // Checked after the loop so that the flags may come in either order: "--script FILE
    // --headless" is as good as the reverse. Only the first broken rule is reported.
    if (line.front_end.headless && line.front_end.script.empty())
        error = "--headless needs --script FILE";
    else if (line.front_end.kill_at && line.front_end.script.empty())
        error = "--kill-at needs --script FILE";
    else if (!line.program.transcript.empty() && line.front_end.script.empty())
        error = "--transcript needs --script FILE";
    if (!error.empty())
        return std::nullopt;
    // An empty folder, given or from the environment, is the default.
    if (line.settings.data_dir.empty())
        line.settings.data_dir = data_folder();
    // The table's fallback has already filled this in, so it is empty only after an explicit empty
    // --content. data_dir has no fallback in the table and gets its default above.
    if (line.settings.content_dir.empty())
        line.settings.content_dir = "content";
    return line;
}

std::string CommandLine::usage()
{
    std::string text = "usage: pingxi [options]\n"
                       "Flags win over their environment variables, those over the defaults.\n";
    // The help keeps the order of the table. The seed's entry, for example, prints "--seed N", its
    // meaning and "default: 1", with no environment line because its variable is null.
    for (const Flag& flag : flags) {
        text += std::string("  ") + flag.flag + (flag.value ? std::string(" ") + flag.value : "") + "\n      "
            + flag.meaning + "\n";
        if (flag.fallback)
            text += std::string("      default: ") + flag.fallback + "\n";
        if (flag.variable)
            text += std::string("      environment: ") + flag.variable + "\n";
    }
    // Added by hand because parse handles --help itself and the table has no row for it.
    text += "  --help\n      this text\n";
    return text;
}

} // namespace pingxi
