#include "platform/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace pingxi {

namespace {

std::filesystem::path home_folder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    // A service started without HOME still has a home in the user database.
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
        return user->pw_dir;
    return {};
}

} // namespace

std::filesystem::path data_folder()
{
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "pingxi";
    return home_folder() / ".local" / "share" / "pingxi";
}

std::filesystem::path default_prefs_path() { return data_folder() / "prefs.db"; }

} // namespace pingxi
