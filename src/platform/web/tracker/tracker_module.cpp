// The page's image-target tracker as a program of its own (pingxi-tracker.js
// and .wasm), run in a worker that the page starts the first time the camera
// is used (web/tracker_worker.js): the desktop's tracker, over OpenCV, behind
// a small C interface. The page gives it the targets' pictures, then one
// camera picture at a time; it answers with what it found of each target.

#include "platform/opencv/target_placement.h"
#include "platform/opencv/target_pose.h"
#include "platform/opencv/target_tracker.h"
#include "platform/opencv/target_watch.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace pingxi;

struct Tracking {
    std::vector<std::unique_ptr<Sprite>> pictures;
    std::vector<TargetPicture> targets;
    std::shared_ptr<const TargetMatcher> matcher;
    std::unique_ptr<TargetTracker> tracker;
    std::unique_ptr<TargetWatch> watch;
};

Tracking& tracking()
{
    static Tracking the_tracking;
    return the_tracking;
}

} // namespace

// A target's name and its printed picture (straight RGBA), before the first look.
extern "C" EMSCRIPTEN_KEEPALIVE void pingxi_tracker_target(const char* name, const std::uint8_t* rgba, int width, int height)
{
    Tracking& t = tracking();
    auto picture = std::make_unique<Sprite>();
    picture->name = name;
    picture->width = width;
    picture->height = height;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::memcpy(pixels.data(), rgba, pixels.size() * sizeof(std::uint32_t));
    picture->rgba = SpritePixels(std::move(pixels));
    t.targets.push_back({name, picture.get()});
    t.pictures.push_back(std::move(picture));
}

// The numbers each target's answer takes in pingxi_tracker_look's `out`.
extern "C" EMSCRIPTEN_KEEPALIVE int pingxi_tracker_answer_size() { return 8; }

// One camera picture (straight RGBA, `width` x `height`, seen over a
// vertical field of `field_of_view` degrees): for each target, in the order
// given, 8 numbers into `out`: 0 when it does not count as in view, 1 when
// it does but its corners allow no pose, 2 when it does with one; then its centre (x, y, z) and rotation (w, x, y, z) relative to the camera, in
// the scene's axes, 0 where it has no pose. Returns 1 when the picture was
// searched, 0 when it was only followed.
extern "C" EMSCRIPTEN_KEEPALIVE int pingxi_tracker_look(const std::uint8_t* rgba, int width, int height, float field_of_view, float* out)
{
    Tracking& t = tracking();
    if (!t.matcher) {
        t.matcher = std::make_shared<const TargetMatcher>(t.targets);
        t.tracker = std::make_unique<TargetTracker>(t.matcher);
        t.watch = std::make_unique<TargetWatch>(t.matcher->size());
    }
    Sprite picture;
    picture.width = width;
    picture.height = height;
    auto& pixels = picture.rgba.pixels();
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::memcpy(pixels.data(), rgba, pixels.size() * sizeof(std::uint32_t));
    t.watch->saw(t.tracker->look(picture));
    const CameraView view{width, height, field_of_view};
    for (std::size_t target = 0; target < t.matcher->size(); ++target) {
        float* answer = out + target * 8;
        std::fill(answer, answer + 8, 0.0f);
        if (!t.watch->in_view(target))
            continue;
        answer[0] = 1.0f;
        if (const auto pose = target_pose(t.watch->last_seen(target), t.matcher->aspect(target), printed_target_width, view)) {
            answer[0] = 2.0f;
            answer[1] = pose->position.x;
            answer[2] = pose->position.y;
            answer[3] = pose->position.z;
            answer[4] = pose->rotation.w;
            answer[5] = pose->rotation.x;
            answer[6] = pose->rotation.y;
            answer[7] = pose->rotation.z;
        }
    }
    return t.tracker->searched() ? 1 : 0;
}

// Nothing followed or in view any more: the next picture is not the last one's next.
extern "C" EMSCRIPTEN_KEEPALIVE void pingxi_tracker_forget()
{
    Tracking& t = tracking();
    if (!t.matcher)
        return;
    t.tracker->forget();
    t.watch = std::make_unique<TargetWatch>(t.matcher->size());
}
