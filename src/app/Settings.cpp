/*
 * Builds the settings in layers: parse reads the environment first, lets the command line
 * overwrite it, and fills in the two folders last if they are still empty. Addresses, the feed
 * kind and the camera source are taken as plain text without a check here. The first wrong
 * argument ends the parse with an error and no settings.
 */
#include "app/Settings.h"

#include "platform/data_folder.h"

#include <cstdlib>

namespace pingxi {

namespace {
// An unset variable reads as empty text, the same as one set to nothing; building a string from
// the null that getenv returns would be undefined.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}
} // namespace

const char* Settings::usage()
{
    // The flags listed here are matched one by one in parse, so a new option needs an entry in
    // both places.
    return "usage: pingxi [options]\n"
           "  --data-dir DIR   where progress and logs are kept (PINGXI_DATA_DIR;\n"
           "                   default $XDG_DATA_HOME/pingxi or ~/.local/share/pingxi)\n"
           "  --content DIR    the authored content folder holding tables/*.csv\n"
           "                   (PINGXI_CONTENT_DIR; default ./content)\n"
           "  --tables URL     the table service's address (PINGXI_TABLES_URL;\n"
           "                   default: the in-process tables seeded from the content)\n"
           "  --tables-ca FILE the certificate authorities (PEM) to trust for the table\n"
           "                   service, for a private deployment (PINGXI_TABLES_CA_FILE;\n"
           "                   default: the system's)\n"
           "  --bikes URL      the bike-share service's base address (PINGXI_BIKES_URL;\n"
           "                   https, or http on this machine; default: the content's\n"
           "                   bikes/ folder, a fixture of Pingxi's stations)\n"
           "  --bikes-feed KIND  what it serves: rent-data (the default), youbike2 or\n"
           "                   gbfs (PINGXI_BIKES_FEED)\n"
           "  --camera SOURCE  scan the printed targets on a V4L2 camera (/dev/videoN)\n"
           "                   or a video file (PINGXI_CAMERA; default: none, the\n"
           "                   investigation view's buttons aim at the targets)\n"
           "  --help           this text\n";
}

std::optional<Settings> Settings::parse(const std::vector<std::string>& arguments, std::string& error)
{
    Settings settings;
    // The folders and the certificate file are gathered as strings because the value helper below
    // writes into a string, not a path.
    std::string data_dir = environment("PINGXI_DATA_DIR");
    std::string content_dir = environment("PINGXI_CONTENT_DIR");
    settings.tables_url = environment("PINGXI_TABLES_URL");
    std::string tables_ca_file = environment("PINGXI_TABLES_CA_FILE");
    settings.bikes_url = environment("PINGXI_BIKES_URL");
    // Assigned only when set, so that an empty variable does not wipe out the default feed kind.
    if (const std::string feed = environment("PINGXI_BIKES_FEED"); !feed.empty())
        settings.bikes_feed = feed;
    settings.camera = environment("PINGXI_CAMERA");
    // Starts at 0, so the caller must leave out the program's name, which would be an unknown
    // option. When a flag is repeated, the last one wins.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= arguments.size()) {
                error = flag + " needs a value";
                return false;
            }
            // Moves the loop's own index past the value: for "--content art --help", i goes from 0
            // to 1 here, and the loop goes on at 2 with --help.
            into = arguments[++i];
            return true;
        };
        // Does not end the loop, so a wrong argument after it still makes the parse fail.
        if (flag == "--help" || flag == "-h")
            settings.show_help = true;
        else if (flag == "--data-dir") {
            if (!value(data_dir))
                return std::nullopt;
        } else if (flag == "--content") {
            if (!value(content_dir))
                return std::nullopt;
        } else if (flag == "--tables") {
            if (!value(settings.tables_url))
                return std::nullopt;
        } else if (flag == "--tables-ca") {
            if (!value(tables_ca_file))
                return std::nullopt;
        } else if (flag == "--bikes") {
            if (!value(settings.bikes_url))
                return std::nullopt;
        } else if (flag == "--bikes-feed") {
            if (!value(settings.bikes_feed))
                return std::nullopt;
        } else if (flag == "--camera") {
            if (!value(settings.camera))
                return std::nullopt;
        } else {
            error = "unknown option " + flag;
            return std::nullopt;
        }
    }
    settings.tables_ca_file = tables_ca_file;
    // Tested after both layers, so an empty value given on the command line also leads to the
    // default folder.
    settings.data_dir = data_dir.empty() ? data_folder() : std::filesystem::path(data_dir);
    settings.content_dir = content_dir.empty() ? std::filesystem::path("content") : std::filesystem::path(content_dir);
    return settings;
}

} // namespace pingxi
