#pragma once

#include "platform/opencv/target_matcher.h"

#include <cstdio>
#include <functional>
#include <span>
#include <string>

namespace pingxi {

class ArTracker;
class SceneObject;

// The image-target tracker on a camera or a video file, as the plug-in
// (pingxi-camera.so, beside the program) gives it. The plug-in holds the
// tracker and OpenCV, which the program loads only when a camera or a video
// is used, so that a game without one starts without them. The plug-in is
// built with the program, so its calls take the program's own types.
struct CameraPlugin {
    // What puts the tracker on the AR camera's object, on the source's
    // pictures, looking for `targets` (whose pictures outlive it). Empty,
    // with `error` set in one line, when the source cannot be used; it is
    // opened here.
    std::function<ArTracker&(SceneObject& camera)> (*tracking)(const std::string& source, std::span<const TargetPicture> targets,
        std::string& error);
    // The tracker alone over every picture of the source, a line to `out`
    // per status change of a target. The number of pictures looked at, or
    // -1, with `error` set, when the source cannot be used.
    long (*scan)(const std::string& source, std::span<const TargetPicture> targets, std::FILE* out, std::string& error);
};

// The plug-in's one entry point, looked up by this name.
inline constexpr const char* camera_plugin_entry = "pingxi_camera_plugin";
using CameraPluginEntry = const CameraPlugin* (*)();

} // namespace pingxi
