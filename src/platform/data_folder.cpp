#include "platform/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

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

std::error_code create_data_folder(const std::filesystem::path& folder)
{
    std::error_code error;
    if (folder.has_parent_path())
        std::filesystem::create_directories(folder.parent_path(), error);
    if (!error && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        error = std::error_code(errno, std::generic_category());
    return error;
}

std::string claim_data_folder(const std::filesystem::path& folder)
{
    // A process may look at its own folder more than once.
    static std::mutex mutex;
    static std::set<std::filesystem::path> claimed;
    std::lock_guard hold(mutex);
    std::error_code ignored;
    const auto canonical = std::filesystem::weakly_canonical(folder, ignored);
    if (claimed.contains(canonical))
        return {};
    const auto lock = folder / "pingxi.lock";
    // Kept open for the life of the process: the kernel lets go of the lock when it ends.
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return "cannot claim the data folder " + folder.string() + ": " + std::strerror(errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        claimed.insert(canonical);
        return {};
    }
    const int reason = errno;
    ::close(fd);
    if (reason == EWOULDBLOCK)
        return "another Pingxi game is running on the data folder " + folder.string() + "; close it first";
    return "cannot claim the data folder " + folder.string() + ": " + std::strerror(reason);
}

} // namespace pingxi
