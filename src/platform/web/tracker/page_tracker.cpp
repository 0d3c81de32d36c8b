#include "platform/web/tracker/page_tracker.h"

#include "platform/ar/image_target.h"
#include "platform/ar/picture_fit.h"
#include "platform/camera.h"
#include "platform/scene_object.h"
#include "platform/world.h"

#include <emscripten.h>

#include <cstdint>

namespace pingxi {
namespace {

// The page's one tracker worker, started by the first investigation that
// opens the camera and kept for the next ones. Its answers carry the id of
// the picture they are for; those for pictures taken before a forget are
// dropped.
EM_JS(void, tracker_make, (), {
    if (Module.pingxiTracker)
        return;
    Module.pingxiTracker = {state : "none", targets : [], busy : false, id : 0, forgotten : 0, answer : null, worker : null};
});

EM_JS(void, tracker_target, (const char* name, const std::uint8_t* pixels, int width, int height), {
    const tracker = Module.pingxiTracker;
    if (!tracker.targets.some((target) => target.name === UTF8ToString(name)))
        tracker.targets.push({name : UTF8ToString(name), width : width, height : height, pixels : HEAPU8.slice(pixels, pixels + width * height * 4).buffer});
});

EM_JS(void, tracker_start, (), {
    const tracker = Module.pingxiTracker;
    if (tracker.state === "loading" || tracker.state === "ready")
        return;
    const address = (name) => new URL(Module.locateFile(name, ""), location.href).href;
    const failed = () => {
        if (tracker.worker)
            tracker.worker.terminate();
        tracker.worker = null;
        tracker.state = "failed";
        tracker.busy = false;
        tracker.answer = null;
        if (Module.pingxiCamera)
            Module.pingxiCamera.fail(navigator.onLine ? "相機的辨識程式載入失敗，請稍後再進一次調查：" :
                "離線中，這支手機還沒有相機的辨識程式（連上網路時用過一次相機，或在地圖上停一會兒，它就會留在手機裡）：");
    };
    tracker.state = "loading";
    try {
        tracker.worker = new Worker(address("pingxi-tracker.js"));
    } catch (error) {
        failed();
        return;
    }
    tracker.worker.onerror = failed;
    tracker.worker.onmessage = (event) => {
        const message = event.data;
        if (message.ready) {
            tracker.state = "ready";
        } else if (message.failed) {
            failed();
        } else {
            tracker.busy = false;
            if (message.id > tracker.forgotten)
                tracker.answer = message;
        }
    };
    const targets = tracker.targets.map((target) => ({name : target.name, width : target.width, height : target.height, pixels : target.pixels.slice(0)}));
    tracker.worker.postMessage({wasm : address("pingxi-tracker.wasm"), targets : targets}, targets.map((target) => target.pixels));
});

// The camera's newest picture to the tracker, when it is ready and answered the last one.
EM_JS(void, tracker_send, (float field_of_view), {
    const tracker = Module.pingxiTracker;
    const image = Module.pingxiCamera.latest;
    if (tracker.state !== "ready" || tracker.busy || !image)
        return;
    Module.pingxiCamera.latest = null;
    tracker.busy = true;
    tracker.worker.postMessage({picture : {width : image.width, height : image.height, pixels : image.data.buffer}, fieldOfView : field_of_view, id : ++tracker.id},
        [image.data.buffer]);
});

// The tracker's newest answer into `out` (8 numbers a target) and `about`
// (whether it searched, its milliseconds); 0 when none came since the last.
EM_JS(int, tracker_answer, (float* out, int count, double* about), {
    const tracker = Module.pingxiTracker;
    const answer = tracker.answer;
    if (!answer)
        return 0;
    tracker.answer = null;
    HEAPF32.set(new Float32Array(answer.answers).subarray(0, count), out >> 2);
    HEAPF64[about >> 3] = answer.searched ? 1 : 0;
    HEAPF64[(about >> 3) + 1] = answer.cost;
    return 1;
});

EM_JS(void, tracker_forget, (), {
    const tracker = Module.pingxiTracker;
    tracker.forgotten = tracker.id;
    tracker.answer = null;
    if (tracker.state === "ready")
        tracker.worker.postMessage({forget : true});
});

// The tracker's two files through the service worker, which keeps them:
// ten seconds after the map came up, when the browser is idle. Tried again
// later when there is no network.
EM_JS(void, tracker_prefetch, (), {
    if (Module.pingxiPrefetched)
        return;
    Module.pingxiPrefetched = true;
    const fetchBoth = () => ["pingxi-tracker.js", "pingxi-tracker.wasm"].forEach(
        (name) => fetch(Module.locateFile(name, "")).then((response) => response.arrayBuffer()).catch(() => { Module.pingxiPrefetched = false; }));
    setTimeout(() => self.requestIdleCallback ? requestIdleCallback(fetchBoth, {timeout : 10000}) : fetchBoth(), 10000);
});

constexpr int answer_size = 8;

} // namespace

PageTracker::PageTracker(std::vector<TargetPicture> targets) : targets_(std::move(targets)), answers_(targets_.size())
{
    picture_.name = "camera picture";
    tracker_make();
    for (const TargetPicture& target : targets_)
        tracker_target(target.name.c_str(), reinterpret_cast<const std::uint8_t*>(target.picture->rgba.data()), target.picture->width,
            target.picture->height);
}

void PageTracker::prefetch()
{
    tracker_prefetch();
}

void PageTracker::on_enable()
{
    open_now_ = this;
    camera_.open();
    tracker_start();
}

void PageTracker::on_disable()
{
    if (open_now_ == this)
        open_now_ = nullptr;
    // The camera's light goes out with the investigation; what it saw goes too.
    camera_.close();
    forget();
    pictures_ = 0;
}

void PageTracker::forget()
{
    tracker_forget();
    answers_.assign(targets_.size(), Answer{});
    pictured_ = false;
}

void PageTracker::update()
{
    if (camera_.read(picture_)) {
        pictured_ = true;
        const Camera* camera = object().get_component<Camera>();
        const float aspect = static_cast<float>(picture_.width) / static_cast<float>(picture_.height);
        tracker_send(picture_field_of_view(camera ? camera->field_of_view : 60.0f, world().screen_size(), aspect));
    } else if (pictured_ && !camera_.running()) {
        // A camera that stopped (taken by another program, unplugged) shows nothing any more.
        forget();
    }
    std::vector<float> numbers(targets_.size() * answer_size);
    double about[2] = {0.0, 0.0};
    if (pictured_ && tracker_answer(numbers.data(), static_cast<int>(numbers.size()), about)) {
        for (std::size_t target = 0; target < targets_.size(); ++target) {
            const float* n = &numbers[target * answer_size];
            answers_[target] = {n[0] != 0.0f, n[0] == 2.0f, {n[1], n[2], n[3]}, {n[4], n[5], n[6], n[7]}};
        }
        last_searched_ = about[0] != 0.0;
        last_cost_ms_ = about[1];
        ++pictures_;
    }
    SimulatedTracker::update();
    if (pictured_)
        place_seen_targets();
}

void PageTracker::place_seen_targets()
{
    const Transform& from = object().transform();
    for (ImageTarget* target : live_targets()) {
        for (std::size_t index = 0; index < targets_.size(); ++index) {
            const Answer& answer = answers_[index];
            if (targets_[index].name != target->name() || !answer.in_view || !answer.placed)
                continue;
            Transform& placed = target->object().transform();
            placed.set_position(from.position() + from.rotation() * answer.position);
            placed.set_rotation(from.rotation() * answer.rotation);
        }
    }
}

bool PageTracker::seen(const ImageTarget& target) const
{
    if (!pictured_)
        return false;
    for (std::size_t index = 0; index < targets_.size(); ++index)
        if (targets_[index].name == target.name())
            return answers_[index].in_view;
    return false;
}

} // namespace pingxi
