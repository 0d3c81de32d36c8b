/*
 * Saves the picture under a temporary name in the data folder and renames it, so a failed save
 * leaves an earlier keepsake alone.
 */
#include "app/keepsake_file.h"

#include "platform/sdl/png_file.h"

namespace pingxi {

bool keep_keepsake(const RgbaImage& picture, const std::filesystem::path& data_dir, std::string& where)
{
    const std::filesystem::path file = data_dir / "pingxi-keepsake.png";
    const std::filesystem::path part = data_dir / "pingxi-keepsake.png.part";
    std::error_code failed;
    if (!save_png(picture, part, where)) {
        std::filesystem::remove(part, failed);
        return false;
    }
    std::filesystem::rename(part, file, failed);
    if (failed) {
        where = "cannot put " + part.string() + " in place: " + failed.message();
        // This call overwrites `failed`, so the message has to be built before it.
        std::filesystem::remove(part, failed);
        return false;
    }
    where = file.string();
    return true;
}

} // namespace pingxi
