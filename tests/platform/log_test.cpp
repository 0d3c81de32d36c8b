#include "platform/log.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace pingxi {
namespace {

// Below the stderr level a line goes to the file and the capture only, so
// that a failure's line on stderr is not buried under diagnostics.
TEST(Log, LinesBelowTheStderrLevelGoToTheFileOnly)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "under node the standard error cannot be captured";
#endif
    struct Case {
        Log::Level level;
        bool on_stderr;
    };
    const Case cases[] = {{Log::Level::info, false}, {Log::Level::warning, true}, {Log::Level::error, true}};
    testing::TempDir dir;
    for (const Case& c : cases) {
        const auto file = dir.path() / ("log-" + std::to_string(static_cast<int>(c.level)));
        Log log;
        log.open_file(file);
        log.set_capture(true);
        log.set_stderr_level(Log::Level::warning);
        ::testing::internal::CaptureStderr();
        log.write(c.level, "9:16");
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("9:16") != std::string::npos, c.on_stderr) << static_cast<int>(c.level);
        std::ifstream in(file);
        const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(kept.find("9:16"), std::string::npos) << static_cast<int>(c.level);
        EXPECT_TRUE(log.contains("9:16"));
    }
}

} // namespace
} // namespace pingxi
