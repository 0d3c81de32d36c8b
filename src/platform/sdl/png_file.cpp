#include "platform/sdl/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <system_error>

namespace pingxi {

bool save_png(const RgbaImage& image, const std::filesystem::path& file, std::string& error)
{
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
    // Written beside the file and renamed over it: a run ended mid-write
    // leaves the earlier picture or none, never a cut-off one.
    std::filesystem::path partial = file;
    partial += ".part-" + std::to_string(::getpid());
    bool saved = IMG_SavePNG(surface, partial.c_str()) == 0;
    if (!saved)
        error = "cannot write " + file.string() + ": " + IMG_GetError();
    SDL_FreeSurface(surface);
    // The writer does not see every failed write (a full disk, a size
    // limit): only a picture that reads back whole takes the name.
    if (saved) {
        SDL_Surface* written = IMG_Load(partial.c_str());
        saved = written && written->w == image.width && written->h == image.height;
        if (!saved)
            error = "cannot write " + file.string() + ": the picture was not written whole";
        SDL_FreeSurface(written);
    }
    std::error_code failed;
    if (saved) {
        std::filesystem::rename(partial, file, failed);
        if (failed) {
            error = "cannot write " + file.string() + ": " + failed.message();
            saved = false;
        }
    }
    if (!saved)
        std::filesystem::remove(partial, failed);
    return saved;
}

} // namespace pingxi
