#include "platform/web/tracker/page_camera.h"

#include <emscripten.h>

#include <cstddef>
#include <cstdint>

namespace pingxi {
namespace {

// The page's one camera, whichever investigation opens it.
EM_JS(void, camera_make, (), {
    if (Module.pingxiCamera)
        return;
    const camera = Module.pingxiCamera = {state : "closed", fresh : false, stream : null, canvas : null};
    camera.video = document.createElement("video");
    camera.video.muted = true;
    camera.video.playsInline = true;
    // The camera's line, just under the investigation's back button, clear of
    // the aim buttons at the foot that it points to; put away with the camera.
    camera.say = (text) => {
        const message = document.getElementById("pingxi-message");
        // Another line that took the box's place since stays.
        if (!text && (!camera.line || message.textContent !== camera.line))
            return;
        camera.line = text;
        message.textContent = text;
        message.hidden = !text;
        message.classList.toggle("pingxi-camera-line", !!text);
        const canvas = document.getElementById("pingxi-canvas");
        const back = JSON.parse(UTF8ToString(Module.ccall("pingxi_shown", "number", ["string"], ["ARBack"])));
        const scale = canvas.getBoundingClientRect().height / canvas.height;
        message.style.top = text && back ? canvas.getBoundingClientRect().top + (back.y + back.height) * scale + 8 + "px" : "";
    };
    // Lets the camera go, and forgets its last picture.
    camera.release = () => {
        if (camera.stream)
            camera.stream.getTracks().forEach((track) => track.stop());
        camera.stream = null;
        camera.video.srcObject = null;
        camera.fresh = false;
        camera.latest = null;
    };
    const buttons = "可以先用下方的「對準」按鈕調查。";
    camera.refusal = (error) => {
        const name = error && error.name;
        if (name === "NotAllowedError" || name === "SecurityError")
            return "你沒有允許這個網頁使用相機：" + buttons + "要用相機，請在瀏覽器的網站設定允許「相機」，再進一次調查。（點一下收起）";
        if (name === "NotFoundError" || name === "OverconstrainedError")
            return "這支手機上找不到相機：" + buttons + "（點一下收起）";
        if (name === "NotReadableError" || name === "AbortError")
            return "相機正被別的程式使用：" + buttons + "關掉那個程式，再進一次調查就能用相機。（點一下收起）";
        return "相機無法開啟（" + (name || error) + "）：" + buttons + "（點一下收起）";
    };
    // The camera stops for a reason it says (the aim buttons come back), as
    // when it is refused; opening it again tries again.
    camera.fail = (text) => {
        camera.release();
        if (camera.state !== "closed") {
            camera.state = "failed";
            camera.say(text + buttons + "（點一下收起）");
        }
    };
    // A new picture is told by the video's frame callback where the browser
    // has one, else by the video's time moving on.
    const newFrame = () => {
        camera.fresh = true;
        if (camera.state === "running")
            camera.video.requestVideoFrameCallback(newFrame);
    };
    camera.isFresh = () => camera.video.requestVideoFrameCallback ? camera.fresh : camera.video.currentTime !== camera.drawnAt;
    camera.ask = () => {
        removeEventListener("pointerdown", camera.ask, true);
        if (camera.state !== "waiting")
            return;
        if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
            camera.state = "none";
            camera.say("這個網址不能使用相機（要用 https 開啟）：" + buttons + "（點一下收起）");
            return;
        }
        camera.state = "asking";
        navigator.mediaDevices.getUserMedia({audio : false, video : {facingMode : "environment", width : {ideal : 640}, height : {ideal : 480}}})
            .then((stream) => {
                if (camera.state !== "asking") {
                    stream.getTracks().forEach((track) => track.stop());
                    return;
                }
                camera.stream = stream;
                camera.video.srcObject = stream;
                return camera.video.play().then(() => {
                    camera.state = "running";
                    if (camera.video.requestVideoFrameCallback)
                        camera.video.requestVideoFrameCallback(newFrame);
                    camera.say("");
                });
            })
            .catch((error) => {
                if (camera.state !== "asking")
                    return;
                camera.state = "failed";
                camera.say(camera.refusal(error));
            });
    };
    // A page put away lets the camera go (its light goes out), and takes it
    // again when it is shown, the player's answer standing.
    document.addEventListener("visibilitychange", () => {
        if (document.hidden && camera.state === "running") {
            camera.release();
            camera.state = "put away";
        } else if (!document.hidden && camera.state === "put away") {
            camera.state = "waiting";
            camera.ask();
        }
    });
});

EM_JS(void, camera_open, (), {
    const camera = Module.pingxiCamera;
    if (camera.state !== "closed")
        return;
    camera.state = "waiting";
    // The tap that opened the investigation still counts as the player's;
    // a page that opened it otherwise waits for the next tap.
    if (!navigator.userActivation || navigator.userActivation.isActive)
        camera.ask();
    else
        addEventListener("pointerdown", camera.ask, true);
});

EM_JS(void, camera_close, (), {
    const camera = Module.pingxiCamera;
    if (!camera)
        return;
    removeEventListener("pointerdown", camera.ask, true);
    camera.release();
    camera.state = "closed";
    camera.say("");
});

EM_JS(int, camera_running, (), { return Module.pingxiCamera.state === "running" ? 1 : 0; });

// The newest picture's size, scaled to at most 640 wide; 0 when none is new.
EM_JS(int, camera_size, (int* size), {
    const camera = Module.pingxiCamera;
    const video = camera.video;
    if (camera.state !== "running" || !camera.isFresh() || !video.videoWidth || !video.videoHeight)
        return 0;
    const scale = Math.min(1, 640 / video.videoWidth);
    HEAP32[size >> 2] = Math.round(video.videoWidth * scale);
    HEAP32[(size >> 2) + 1] = Math.round(video.videoHeight * scale);
    return 1;
});

// The newest picture's RGBA bytes into `pixels`, at the size camera_size gave.
EM_JS(void, camera_pixels, (std::uint8_t* pixels, int width, int height), {
    const camera = Module.pingxiCamera;
    if (!camera.canvas || camera.canvas.width !== width || camera.canvas.height !== height) {
        camera.canvas = new OffscreenCanvas(width, height);
        camera.context = camera.canvas.getContext("2d", {willReadFrequently : true});
    }
    camera.context.drawImage(camera.video, 0, 0, width, height);
    // Kept for the tracker, which takes it (its bytes) when it is free.
    camera.latest = camera.context.getImageData(0, 0, width, height);
    HEAPU8.set(camera.latest.data, pixels);
    camera.fresh = false;
    camera.drawnAt = camera.video.currentTime;
});

} // namespace

PageCamera::PageCamera() { camera_make(); }

PageCamera::~PageCamera() { close(); }

void PageCamera::open()
{
    opened_ = true;
    camera_open();
}

void PageCamera::close()
{
    if (opened_)
        camera_close();
    opened_ = false;
}

bool PageCamera::running() const { return camera_running() != 0; }

bool PageCamera::read(Sprite& picture)
{
    int size[2] = {0, 0};
    if (!camera_size(size))
        return false;
    picture.width = size[0];
    picture.height = size[1];
    auto& pixels = picture.rgba.pixels();
    pixels.resize(static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1]));
    camera_pixels(reinterpret_cast<std::uint8_t*>(pixels.data()), size[0], size[1]);
    return true;
}

} // namespace pingxi
