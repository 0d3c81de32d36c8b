#include "platform/sdl/png_file.h"

#include "support/temp_dir.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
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

TEST(SavePng, APictureThatCannotBeWrittenSaysWhyAndLeavesTheEarlierOne)
{
    testing::TempDir dir;
    // The name is taken by a folder: the picture cannot take its place.
    const auto file = dir / "shot.png";
    std::filesystem::create_directory(file);
    std::ofstream(file / "kept") << "kept";
    std::string error;
    EXPECT_FALSE(save_png(picture(8, 8), file, error));
    EXPECT_NE(error.find("shot.png"), std::string::npos) << error;
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"shot.png"}) << "no partial file is left";
    EXPECT_TRUE(std::filesystem::exists(file / "kept"));
}

} // namespace
} // namespace pingxi
