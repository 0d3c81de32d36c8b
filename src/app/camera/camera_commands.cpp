/*
 * Runs the command line's camera work: writing the targets out as PNG files, scanning a source
 * with the tracker alone, and making the function that gives a scene its tracker. The first two
 * paint the targets afresh, while the last takes them from the art book. Both tracker commands
 * load the plug-in first and stop with its error if that fails.
 */
#include "app/camera/camera_commands.h"

#include "app/art/ArtBook.h"
#include "app/art/targets.h"
#include "app/camera/camera_plugin_loader.h"
#include "platform/ar/camera_plugin.h"
#include "platform/render/rgba_image.h"
#include "platform/sdl/png_file.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace pingxi {

namespace {

int fail(const std::string& error)
{
    std::fprintf(stderr, "pingxi: %s\n", error.c_str());
    return 1;
}

// The targets drawn afresh, for the commands that run without the art book's font.
std::vector<Sprite> drawn_targets()
{
    std::vector<Sprite> pictures;
    for (const targets::Target& target : targets::all())
        pictures.push_back(target.draw().to_sprite(std::string(target.name)));
    return pictures;
}

} // namespace

int print_targets(const std::filesystem::path& folder)
{
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made)
        return fail("cannot make the folder " + folder.string() + ": " + made.message());
    for (const Sprite& picture : drawn_targets()) {
        // The image takes its own copy of the pixels in the layout save_png wants.
        const RgbaImage image{picture.width, picture.height, {picture.rgba.begin(), picture.rgba.end()}};
        const std::filesystem::path file = folder / (picture.name + ".png");
        std::string error;
        if (!save_png(image, file, error))
            return fail(error);
        // Printed only once the file is saved; a later failure leaves the earlier files in place.
        std::printf("%s\n", file.c_str());
    }
    return 0;
}

int scan(const std::string& source)
{
    std::string error;
    const CameraPlugin* camera = load_camera_plugin(error);
    if (!camera)
        return fail(error);
    // Held in a finished vector, since the list below points into it and must not outlive it.
    const std::vector<Sprite> pictures = drawn_targets();
    std::vector<TargetPicture> printed;
    for (const Sprite& picture : pictures)
        printed.push_back({picture.name, &picture});
    const long count = camera->scan(source, printed, stdout, error);
    if (count < 0)
        return fail(error);
    // Goes to stderr because stdout carries the tracker's own lines.
    std::fprintf(stderr, "pingxi: scanned %ld pictures of %s\n", count, source.c_str());
    return 0;
}

std::function<ArTracker&(SceneObject& camera)> camera_tracking(const std::string& source, const ArtBook& art, std::string& error)
{
    const CameraPlugin* camera = load_camera_plugin(error);
    if (!camera)
        return {};
    std::vector<TargetPicture> printed;
    // A target the art book lacks is left out without an error. The tracker still gets the plain
    // name, not the book's key.
    for (const targets::Target& target : targets::all())
        if (const Sprite* picture = art.find(targets::picture_name(target.name)))
            printed.push_back({std::string(target.name), picture});
    return camera->tracking(source, printed, error);
}

} // namespace pingxi
