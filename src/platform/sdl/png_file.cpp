/*
 * Wraps the image's pixels in a temporary SDL surface and has SDL_image write that out as a PNG.
 */
#include "platform/sdl/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

namespace pingxi {

bool save_png(const RgbaImage& image, const std::filesystem::path& file, std::string& error)
{
    // Past this test both sides are at least 1. A row takes four bytes a pixel, so 540 pixels make
    // a pitch of 2160.
    if (image.width <= 0 || image.height <= 0) {
        error = "nothing drawn yet to save in " + file.string();
        return false;
    }
    // SDL reads the pixels in place; it does not write them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.pixels.data()), image.width,
        image.height, 32, image.width * static_cast<int>(sizeof(std::uint32_t)), SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("cannot prepare the picture: ") + SDL_GetError();
        return false;
    }
    const bool saved = IMG_SavePNG(surface, file.c_str()) == 0;
    if (!saved)
        error = "cannot write " + file.string() + ": " + IMG_GetError();
    // Frees the surface alone; the pixels still belong to the image.
    SDL_FreeSurface(surface);
    return saved;
}

} // namespace pingxi
