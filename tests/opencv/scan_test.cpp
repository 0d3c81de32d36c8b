// The program's --scan over a video: what an author runs to check a target.
#include "opencv/synthetic_frames.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace pingxi {
namespace {

using namespace testing;

struct Finished {
    std::string out;
    int status = -1;
};

// The program's standard output, and its errors after them when `with_errors`.
Finished run_program(const std::string& arguments, bool with_errors = false)
{
    Finished run;
    const std::string command = std::string(PINGXI_PROGRAM) + " " + arguments + (with_errors ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 256> chunk{};
    while (std::fgets(chunk.data(), chunk.size(), pipe))
        run.out += chunk.data();
    run.status = pclose(pipe);
    return run;
}

TEST(Scan, NamesTheTargetFoundAndLostInAVideo)
{
    TempDir folder;
    const Clip clip{.target = 2, .before = 3, .in_view = 6, .after = 6, .view = {"turned", 0.55f, -20.0f, 0.2f}};
    ASSERT_TRUE(write_video(folder / "walk.avi", film(clip, cv::Size(320, 240)), 25.0));
    const Finished run = run_program("--scan " + (folder / "walk.avi").string());
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    // Found at its first picture in view; lost at most five after it left
    // (the tracker forgives two missed pictures before it lets go).
    EXPECT_EQ(run.out,
        "frame 4: rail_crossing found (detected)\n"
        "frame 5: rail_crossing found (tracked)\n"
        "frame 12: rail_crossing lost\n");
}

TEST(Scan, AnUnreadableVideoEndsWithOneLineAndStatusOne)
{
    TempDir folder;
    const Finished run = run_program("--scan " + (folder / "none.avi").string(), true);
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_EQ(run.out, "pingxi: no such video file " + (folder / "none.avi").string() + "\n");
}

} // namespace
} // namespace pingxi
