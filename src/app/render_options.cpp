/*
 * Reads the front end's own flags out of the command line and leaves the others for the caller.
 * RenderOptions::take() walks the arguments once, handing the values with a syntax of their own to
 * the two helpers above it, and checks how flags depend on each other after the loop, when their
 * order no longer matters.
 */
#include "app/render_options.h"

#include "platform/location/gpsd_source.h"
#include "platform/sdl/ttf_glyph_source.h"

#include <charconv>
#include <string_view>

namespace pingxi {

namespace {

// Fills in only the fields its form of the value needs. A value that fits no form falls through to
// the message at the end.
bool read_location(const std::string& value, RenderOptions& options, std::string& error)
{
    if (value == "walk") {
        options.location = RenderOptions::Location::keyboard_walk;
        return true;
    }
    // The length check sends a bare "gpx:" on to the error, since it names no file.
    if (value.rfind("gpx:", 0) == 0 && value.size() > 4) {
        options.location = RenderOptions::Location::gpx_replay;
        options.gpx_file = value.substr(4);
        return true;
    }
    if (value == "gpsd" || value.rfind("gpsd:", 0) == 0) {
        options.location = RenderOptions::Location::gpsd;
        options.gpsd_host = GpsdSource::default_host;
        options.gpsd_port = GpsdSource::default_port;
        // Both "gpsd" and "gpsd:" stop short of this and keep the default host and port.
        if (value.size() > 5) {
            const std::string where = value.substr(5);
            // The last colon parts host from port. "gpsd:pi:3000" gives host "pi" and port "3000";
            // "gpsd:pi" has no second colon, so substr takes all of it as the host and the port
            // keeps its default.
            const auto colon = where.rfind(':');
            options.gpsd_host = where.substr(0, colon);
            if (colon != std::string::npos)
                options.gpsd_port = where.substr(colon + 1);
        }
        // Catches a part left blank around the colon, such as "gpsd:pi:" or "gpsd::3000".
        if (options.gpsd_host.empty() || options.gpsd_port.empty()) {
            error = "--location gpsd:HOST:PORT needs both a host and a port";
            return false;
        }
        return true;
    }
    error = "--location takes walk, gpx:FILE or gpsd[:HOST[:PORT]], not " + value;
    return false;
}

std::optional<HeadlessRunner::KillMoment> read_kill_moment(std::string_view value)
{
    HeadlessRunner::KillMoment moment;
    const char* end = value.data() + value.size();
    auto read = std::from_chars(value.data(), end, moment.line);
    // For "12:" this second read starts at the end of the text, finds no digits and sets an error,
    // so a dangling colon is refused.
    if (read.ec == std::errc{} && read.ptr != end && *read.ptr == ':')
        read = std::from_chars(read.ptr + 1, end, moment.frame);
    // The pointer must have reached the end, which turns away "12x" and "12:3x". Numbers too large
    // for the field arrive as an error from from_chars. Lines count from 1, frames from 0.
    if (read.ec != std::errc{} || read.ptr != end || moment.line < 1 || moment.frame < 0)
        return std::nullopt;
    return moment;
}

} // namespace

// Written by hand, apart from the code that reads the flags, so a change to take() or to the
// script's commands has to be made here too.
const char* RenderOptions::usage()
{
    return "front end:\n"
           "  --headless       no window: render into images, driven by --script\n"
           "  --script FILE    a run's commands, one a line (in a window, played at the\n"
           "                   frame rate for a person to watch):\n"
           "                   tap X Y | tap-object NAME | drag X1 Y1 X2 Y2 [SECONDS] |\n"
           "                   type TEXT | wait SECONDS | frames N | target-in NAME |\n"
           "                   target-out NAME | screenshot FILE.png |\n"
           "                   wait-until CONDITION | mark TEXT | walk-to NAME |\n"
           "                   walk-along FILE.gpx (beside the script) |\n"
           "                   drag-object NAME to NAME | drag-object NAME by DX DY |\n"
           "                   when CONDITION: COMMAND\n"
           "                   with CONDITION one of KEY OP N (OP: == != < <= > >=),\n"
           "                   shown NAME, hidden NAME, empty NAME (an empty field)\n"
           "                   (pixels from the bottom-left corner; # starts a comment)\n"
           "  --trace-script   print each command's line number as it starts, with the\n"
           "                   frames run before it\n"
           "  --kill-at LINE[:FRAME]  (for tests) the run kills itself with SIGKILL\n"
           "                   before the FRAMEth frame (default 0) of the first command\n"
           "                   at or after script line LINE, and says where on stdout\n"
           "  --font FILE      the font with Noto Sans CJK TC in it (default\n"
           "                   /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc)\n"
           "  --location SRC   where the player is: walk (the arrow keys, Shift to run;\n"
           "                   the default), gpx:FILE (replay a track) or\n"
           "                   gpsd[:HOST[:PORT]] (a GPS receiver through gpsd)\n";
}

// On success `arguments` keeps just what was not recognised, in its old order; on failure it is
// left as it was. A flag given twice takes its last value.
std::optional<RenderOptions> RenderOptions::take(std::vector<std::string>& arguments, std::string& error)
{
    RenderOptions options;
    options.font_file = TtfGlyphSource::default_file;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        // Steps i past the value, so that the loop does not read it as a flag. Whatever follows is
        // taken as it stands: "--script --headless" names a script called "--headless". `flag` was
        // bound before the step and still refers to the flag itself.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= arguments.size()) {
                error = flag + " needs a value";
                return nullptr;
            }
            return &arguments[++i];
        };
        if (flag == "--headless") {
            options.headless = true;
        } else if (flag == "--trace-script") {
            options.trace_script = true;
        } else if (flag == "--kill-at") {
            const std::string* given = value();
            if (!given)
                return std::nullopt;
            const auto moment = read_kill_moment(*given);
            if (!moment) {
                error = "--kill-at takes LINE or LINE:FRAME (whole numbers), not " + *given;
                return std::nullopt;
            }
            options.kill_at = *moment;
        } else if (flag == "--script" || flag == "--font" || flag == "--location") {
            const std::string* given = value();
            if (!given)
                return std::nullopt;
            if (flag == "--script")
                options.script = *given;
            else if (flag == "--font")
                options.font_file = *given;
            else if (!read_location(*given, options, error))
                return std::nullopt;
        } else {
            rest.push_back(flag);
        }
    }
    // FrontEnd::run() would have neither a window nor commands to work with.
    if (options.headless && options.script.empty()) {
        error = "--headless needs --script FILE";
        return std::nullopt;
    }
    if (options.kill_at && options.script.empty()) {
        error = "--kill-at needs --script FILE";
        return std::nullopt;
    }
    // Done only after the last check, so that no failing path has changed the caller's list.
    arguments = std::move(rest);
    return options;
}

} // namespace pingxi
