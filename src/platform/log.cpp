#include "platform/log.h"

#include <mutex>

namespace pingxi {

namespace {

// A log may be written from more than one thread (the in-process table
// store answers logins on a thread of its own): one line at a time.
std::mutex writing;

const char* prefix(Log::Level level)
{
    switch (level) {
    case Log::Level::info: return "";
    case Log::Level::warning: return "warning: ";
    case Log::Level::error: return "error: ";
    }
    return "";
}
} // namespace

Log::~Log()
{
    if (file_)
        std::fclose(file_);
}

void Log::write(Level level, std::string_view line)
{
    std::lock_guard lock(writing);
    if (to_stderr_ && level >= stderr_level_)
        std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(line.size()), line.data());
    if (file_) {
        std::fprintf(file_, "%s%.*s\n", prefix(level), static_cast<int>(line.size()), line.data());
        std::fflush(file_);
    }
    if (capture_)
        lines_.emplace_back(line);
}

bool Log::open_file(const std::filesystem::path& path)
{
    // The new file is opened before the old one is closed, so a failure leaves logging to the old
    // file going.
    std::FILE* opened = std::fopen(path.c_str(), "a");
    if (!opened) {
        std::fprintf(stderr, "warning: cannot open log file %s\n", path.c_str());
        return false;
    }
    if (file_)
        std::fclose(file_);
    file_ = opened;
    return true;
}

bool Log::contains(std::string_view fragment) const
{
    std::lock_guard lock(writing);
    for (const auto& line : lines_)
        if (line.find(fragment) != std::string::npos)
            return true;
    return false;
}

} // namespace pingxi
