#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace pingxi {

class ArTracker;
class ArtBook;
class SceneObject;

// --print-targets DIR: every printed target's picture as DIR/NAME.png, the
// folder made if missing; it needs no camera, so it loads no tracker. The
// program's exit status.
int print_targets(const std::filesystem::path& folder);

// --scan CAMERA|FILE: the tracker alone over the source's pictures, a line
// per status change on stdout, the tracker's plug-in loaded for it. The
// program's exit status.
int scan(const std::string& source);

// --camera CAMERA|FILE: what puts the AR view's tracker on the AR camera's
// object, on that source's pictures, the tracker's plug-in loaded for it.
// Empty, with `error` set in one line, when the plug-in cannot be loaded or the
// source cannot be used; it is opened here, before any scene is built.
std::function<ArTracker&(SceneObject& camera)> camera_tracking(const std::string& source, const ArtBook& art, std::string& error);

} // namespace pingxi
