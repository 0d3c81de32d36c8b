#include "app/camera/camera_plugin_loader.h"

#include "platform/ar/camera_plugin.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace pingxi {

namespace {

constexpr const char* plugin_file = "pingxi-camera.so";

std::filesystem::path program_folder()
{
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::filesystem::path() : program.parent_path();
}

} // namespace

const CameraPlugin* load_camera_plugin(std::string& error)
{
    static const CameraPlugin* loaded = nullptr;
    if (loaded)
        return loaded;
    const std::filesystem::path file = program_folder() / plugin_file;
    // Every symbol bound now, so that a plug-in that does not fit the
    // program fails here, with the reason, and not in the middle of a run.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        error = std::string("cannot load the camera tracker: ") + dlerror();
        return nullptr;
    }
    auto entry = reinterpret_cast<CameraPluginEntry>(dlsym(library, camera_plugin_entry));
    if (!entry) {
        error = "cannot load the camera tracker: " + file.string() + " has no " + camera_plugin_entry;
        dlclose(library);
        return nullptr;
    }
    loaded = entry();
    return loaded;
}

} // namespace pingxi
