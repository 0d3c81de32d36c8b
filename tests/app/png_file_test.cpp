#include "platform/sdl/png_file.h"

#include "support/temp_dir.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pingxi {
namespace {

RgbaImage picture(int width, int height)
{
    RgbaImage image;
    image.resize(width, height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = pack_rgba(std::uint8_t(i % 256), 40, 200, 255);
    return image;
}

std::string bytes_of(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> names_in(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A screenshot replaces the earlier one whole: the folder holds the finished
// picture under its name and nothing half-written beside it.
TEST(SavePng, ReplacesTheEarlierPictureWholeAndLeavesNothingBeside)
{
    testing::TempDir dir;
    const auto file = dir / "shot.png";
    std::ofstream(file) << "an earlier picture";
    std::string error;
    ASSERT_TRUE(save_png(picture(64, 48), file, error)) << error;
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"shot.png"});
    SDL_Surface* read = IMG_Load(file.c_str());
    ASSERT_NE(read, nullptr) << IMG_GetError();
    EXPECT_EQ(read->w, 64);
    EXPECT_EQ(read->h, 48);
    SDL_FreeSurface(read);
}

// A write cut off midway, here by a limit on the size of files as a kill or
// a full disk would cut it, leaves the earlier picture whole and nothing beside it.
TEST(SavePng, APictureCutOffMidwayLeavesTheEarlierOneWhole)
{
    testing::TempDir dir;
    const auto file = dir / "shot.png";
    std::string error;
    ASSERT_TRUE(save_png(picture(8, 8), file, error)) << error;
    const std::string earlier = bytes_of(file);

    RgbaImage noisy = picture(256, 256);
    std::uint32_t seed = 12345;
    for (std::uint32_t& pixel : noisy.pixels)
        pixel = (seed = seed * 1664525u + 1013904223u) | 0xff000000u;
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = was;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = save_png(noisy, file, error);
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved);
    EXPECT_NE(error.find("shot.png"), std::string::npos) << error;
    EXPECT_EQ(bytes_of(file), earlier) << "the earlier picture is untouched";
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"shot.png"}) << "no partial file is left";
}

} // namespace
} // namespace pingxi
