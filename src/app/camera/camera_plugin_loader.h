#pragma once

#include <string>

namespace pingxi {

struct CameraPlugin;

// The camera tracker's plug-in, pingxi-camera.so in the program's own folder,
// loaded at the first call and kept for the rest of the run. Null, with
// `error` saying why in one line, when it is missing or cannot be loaded.
const CameraPlugin* load_camera_plugin(std::string& error);

} // namespace pingxi
