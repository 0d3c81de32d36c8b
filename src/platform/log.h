#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pingxi {

// The platform log: diagnostics for developers and operators, never for the
// player. Lines go to stderr (from a level on, all by default), to a log
// file when one is opened, and to an in-memory list while capture is on
// (tests read it).
class Log {
public:
    enum class Level { info, warning, error };

    Log() = default;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    ~Log();

    void info(std::string_view line) { write(Level::info, line); }
    void warning(std::string_view line) { write(Level::warning, line); }
    void error(std::string_view line) { write(Level::error, line); }
    void write(Level level, std::string_view line);

    void set_stderr(bool on) { to_stderr_ = on; }
    // Lines below `lowest` go to the file and the capture only.
    void set_stderr_level(Level lowest) { stderr_level_ = lowest; }
    // Appends to the file; returns false (and says so on stderr) when it cannot be opened.
    bool open_file(const std::filesystem::path& path);
    void set_capture(bool on) { capture_ = on; }

    // The captured lines, without level prefix, oldest first.
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    bool to_stderr_ = true;
    Level stderr_level_ = Level::info;
    bool capture_ = false;
    std::FILE* file_ = nullptr;
    std::vector<std::string> lines_;
};

} // namespace pingxi
