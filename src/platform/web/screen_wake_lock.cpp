/*
 * Turns a wish repeated every frame into requests and releases of the browser's lock. keep_awake
 * passes on only changes, to the state the constructor installs in the page, and the browser's
 * answer arrives later and is checked against the wish as it is then.
 */
#include "platform/web/screen_wake_lock.h"

#include <emscripten.h>

namespace pingxi {
namespace {

// While a request is pending, asking blocks a second one and give_up finds no sentinel, so a lock
// that arrives after the wish ended is released on arrival. The release listener compares
// sentinels so that an old lock's event cannot clear a newer one.
EM_JS(void, wake_lock_install, (), {
    const state = Module.pingxiWakeLock = {wanted: false, sentinel: null, asking: false};
    state.take = () => {
        if (!state.wanted || state.sentinel || state.asking || document.hidden || !navigator.wakeLock)
            return;
        state.asking = true;
        navigator.wakeLock.request("screen").then((sentinel) => {
            state.asking = false;
            state.sentinel = sentinel;
            // Let go by the browser (the page hidden): forgotten, taken again when shown.
            sentinel.addEventListener("release", () => { if (state.sentinel === sentinel) state.sentinel = null; });
            if (!state.wanted)
                state.give_up();
        }, () => { state.asking = false; });
    };
    state.give_up = () => {
        const sentinel = state.sentinel;
        state.sentinel = null;
        if (sentinel)
            sentinel.release().catch(() => {});
    };
    document.addEventListener("visibilitychange", () => { if (!document.hidden) state.take(); });
});

EM_JS(void, wake_lock_want, (int wanted), {
    const state = Module.pingxiWakeLock;
    state.wanted = !!wanted;
    if (state.wanted)
        state.take();
    else
        state.give_up();
});

} // namespace

ScreenWakeLock::ScreenWakeLock() { wake_lock_install(); }

void ScreenWakeLock::keep_awake(bool wanted)
{
    if (wanted == wanted_)
        return;
    wanted_ = wanted;
    wake_lock_want(wanted ? 1 : 0);
}

} // namespace pingxi
