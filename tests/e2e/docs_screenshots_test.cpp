// The README's pictures come from docs/screenshots.txt, played headless by
// docs/make-screenshots. Played here the same way to its end, on a fresh data
// folder and writing its pictures into a temporary folder, so that a change
// to the story or the screens that stops the demo shows as a failure.

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace pingxi {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

std::string read_text(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The files the script's screenshot commands name, as it names them.
std::vector<std::string> screenshots_in(const fs::path& script)
{
    std::vector<std::string> files;
    std::istringstream lines(read_text(script));
    for (std::string line; std::getline(lines, line);) {
        const std::string command = "screenshot ";
        if (line.starts_with(command))
            files.push_back(line.substr(command.size()));
    }
    return files;
}

bool is_png(const fs::path& file)
{
    const std::array<char, 8> signature{'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    std::array<char, 8> start{};
    std::ifstream(file, std::ios::binary).read(start.data(), start.size());
    return start == signature;
}

TEST(DocsScreenshots, TheDemoPlaysToItsEndAndWritesEachOfItsPictures)
{
    const fs::path source(PINGXI_SOURCE_DIR);
    const fs::path script = source / "docs" / "screenshots.txt";
    const std::vector<std::string> pictures = screenshots_in(script);
    ASSERT_FALSE(pictures.empty()) << script;

    TempDir dir;
    // The script names its pictures from the repository's top; run from an
    // empty copy of the folders they go into, they land there instead.
    const fs::path shots = dir / "shots";
    for (const std::string& picture : pictures)
        fs::create_directories((shots / picture).parent_path());
    const fs::path out = dir / "run.out";
    const std::string command = "cd '" + shots.string() + "' && env -u DBUS_SESSION_BUS_ADDRESS " + PINGXI_PROGRAM
        + " --headless --scene Map --script '" + script.string() + "' --location 'gpx:"
        + (source / "docs" / "walk-to-old-street.gpx").string() + "' --content '" + (source / "content").string()
        + "' --data-dir '" + (dir / "data").string() + "' >'" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_text(out);

    for (const std::string& picture : pictures)
        EXPECT_TRUE(is_png(shots / picture)) << picture << " was not written";
}

} // namespace
} // namespace pingxi
