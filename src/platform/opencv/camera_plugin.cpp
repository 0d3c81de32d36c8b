// The plug-in's entry point: the camera tracker and the scan, on OpenCV.
#include "platform/ar/camera_plugin.h"

#include "platform/opencv/camera_tracker.h"
#include "platform/opencv/frame_source.h"
#include "platform/opencv/target_matcher.h"
#include "platform/opencv/target_scan.h"
#include "platform/scene_object.h"

#include <memory>

namespace pingxi {

namespace {

// The returned function shares ownership of the source and the matcher, so both outlive this call
// and serve each camera it is called on. An empty function means failure, with the reason in
// error.
std::function<ArTracker&(SceneObject& camera)> tracking(const std::string& source, std::span<const TargetPicture> targets, std::string& error)
{
    std::shared_ptr<FrameSource> frames = FrameSource::open(source, error);
    if (!frames)
        return {};
    auto matcher = std::make_shared<const TargetMatcher>(targets);
    return [frames, matcher](SceneObject& camera) -> ArTracker& { return camera.add_component<CameraTracker>(frames, matcher); };
}

long scan(const std::string& source, std::span<const TargetPicture> targets, std::FILE* out, std::string& error)
{
    auto frames = FrameSource::open(source, error);
    if (!frames)
        return -1;
    return scan_targets(*frames, std::make_shared<const TargetMatcher>(targets), out);
}

constexpr CameraPlugin plugin{tracking, scan};

} // namespace

} // namespace pingxi

// C linkage keeps the name unmangled, so it can be looked up in the loaded library as written; the
// visibility exports it even when the build hides symbols by default.
extern "C" __attribute__((visibility("default"))) const pingxi::CameraPlugin* pingxi_camera_plugin() { return &pingxi::plugin; }
