// The program loads the camera tracker, and OpenCV with it, only when a
// camera or a video is used: a game without one starts without them, and a
// tracker that cannot be loaded ends a camera's run with one line.
#include "opencv/synthetic_frames.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace pingxi {
namespace {

using namespace testing;

struct Finished {
    std::string out;
    int status = -1;
};

// What the shell line prints, its errors among it.
Finished run(const std::string& line)
{
    Finished finished;
    FILE* pipe = popen((line + " 2>&1").c_str(), "r");
    if (!pipe)
        return finished;
    std::array<char, 256> chunk{};
    while (std::fgets(chunk.data(), chunk.size(), pipe))
        finished.out += chunk.data();
    finished.status = WEXITSTATUS(pclose(pipe));
    return finished;
}

// The libraries the dynamic loader maps for the program before main().
TEST(CameraPlugin, TheProgramStartsWithoutOpenCv)
{
    const Finished loaded = run("LD_TRACE_LOADED_OBJECTS=1 " + std::string(PINGXI_PROGRAM));
    ASSERT_EQ(loaded.status, 0) << loaded.out;
    EXPECT_NE(loaded.out.find("libSDL2"), std::string::npos) << loaded.out;
    EXPECT_EQ(loaded.out.find("libopencv"), std::string::npos) << loaded.out;
}

TEST(CameraPlugin, AGameOnAVideoLoadsTheTracker)
{
    TempDir folder;
    const Clip clip{.target = 0, .before = 2, .in_view = 4, .after = 2, .view = {"straight", 0.6f, 0.0f, 0.0f}};
    ASSERT_TRUE(write_video(folder / "walk.avi", film(clip, cv::Size(320, 240)), 25.0));
    std::ofstream(folder / "run.txt") << "frames 3\n";
    const Finished game = run(std::string(PINGXI_PROGRAM) + " --headless --camera " + (folder / "walk.avi").string() + " --script "
        + (folder / "run.txt").string() + " --scene Map --data-dir " + (folder / "data").string() + " --content " PINGXI_SOURCE_DIR "/content");
    EXPECT_EQ(game.status, 0) << game.out;
    const Finished missing = run(std::string(PINGXI_PROGRAM) + " --headless --camera " + (folder / "none.avi").string() + " --script "
        + (folder / "run.txt").string() + " --scene Map --data-dir " + (folder / "data").string() + " --content " PINGXI_SOURCE_DIR "/content");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "pingxi: no such video file " + (folder / "none.avi").string() + "\n");
}

// A program copied without its plug-in still plays without a camera, and
// says in one line why a scan cannot be made.
TEST(CameraPlugin, AMissingPluginEndsACameraRunWithOneLine)
{
    TempDir folder;
    const std::filesystem::path program = folder / "pingxi";
    std::filesystem::copy_file(PINGXI_PROGRAM, program);
    const Finished scan = run(program.string() + " --scan " + (folder / "walk.avi").string());
    EXPECT_EQ(scan.status, 1);
    EXPECT_TRUE(scan.out.starts_with("pingxi: cannot load the camera tracker: ")) << scan.out;
    EXPECT_NE(scan.out.find("pingxi-camera.so"), std::string::npos) << scan.out;
    EXPECT_EQ(std::count(scan.out.begin(), scan.out.end(), '\n'), 1) << scan.out;

    const Finished targets = run(program.string() + " --print-targets " + (folder / "targets").string());
    EXPECT_EQ(targets.status, 0) << targets.out;
    EXPECT_TRUE(std::filesystem::exists(folder / "targets" / "station_sign.png"));
}

} // namespace
} // namespace pingxi
