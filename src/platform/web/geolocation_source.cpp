/*
 * Keeps the browser's latest position on the page's Module object, where the game polls it. The
 * constructor sets up listeners for the first tap or key; the watch they start stores each
 * position from its callback, and update() reads whatever is there, so the same place is reported
 * again until a newer one comes. Notices to the player take a second path: say() remembers the
 * text and either shows it or leaves it waiting, depending on the flag that hold_message() sets.
 */
#include "platform/web/geolocation_source.h"

#include <emscripten.h>

namespace pingxi {
namespace {

// Whichever of the two events comes first removes both listeners, so only one watch is started.
// They listen in the capture phase, ahead of the handlers on the page's elements.
EM_JS(void, geolocation_watch, (), {
    const say = (text) => {
        Module.pingxiHeldMessage = text;
        if (Module.pingxiMessageHeld) {
            // An empty text clears the mark, so a position that arrives during the hold cancels
            // the waiting notice.
            Module.pingxiMessageWaits = !!text;
            return;
        }
        const message = document.getElementById("pingxi-message");
        message.textContent = text;
        message.hidden = !text;
    };
    Module.pingxiPosition = null;
    // The browser asks the player at the first tap, when the player is
    // there to answer, not at load.
    const begin = () => {
        removeEventListener("pointerdown", begin, true);
        removeEventListener("keydown", begin, true);
        if (!navigator.geolocation) {
            say("這個瀏覽器無法提供位置：地圖上的你不會移動，但仍可以拖動地圖、和 Nor 聊天及解謎。（點一下就收起）");
            return;
        }
        Module.pingxiWatch = navigator.geolocation.watchPosition(
            (position) => {
                Module.pingxiPosition = [position.coords.latitude, position.coords.longitude];
                say("");
            },
            (error) => {
                if (error.code === error.PERMISSION_DENIED)
                    say("你沒有允許這個網頁使用位置：地圖上的你不會跟著走，但仍可以拖動地圖、和 Nor 聊天及解謎。"
                        + "要讓地圖跟著你走，請在瀏覽器的網站設定中允許「位置」，再重新整理頁面。（點一下就收起）");
                else
                    say("暫時無法取得你的位置，正在重試……");
            },
            {enableHighAccuracy: true, maximumAge: 1000, timeout: 30000});
    };
    addEventListener("pointerdown", begin, true);
    addEventListener("keydown", begin, true);
});

// Gives 0 until the first position is in. A later error leaves the last position standing. `out`
// is a byte address and doubles take 8 bytes, hence the shift: address 64 is index 8.
EM_JS(int, geolocation_latest, (double* out), {
    const position = Module.pingxiPosition;
    if (!position)
        return 0;
    HEAPF64[out >> 3] = position[0];
    HEAPF64[(out >> 3) + 1] = position[1];
    return 1;
});

// The watch id is undefined when the player never tapped or the browser has no geolocation.
EM_JS(void, geolocation_stop, (), {
    if (Module.pingxiWatch !== undefined)
        navigator.geolocation.clearWatch(Module.pingxiWatch);
});

EM_JS(void, geolocation_hold_message, (int held), {
    Module.pingxiMessageHeld = !!held;
    const text = Module.pingxiHeldMessage;
    const message = document.getElementById("pingxi-message");
    // An answer shown before a panel came up is put away while it is up,
    // and comes back once it is down; one the player tapped away stays away.
    if (held && text && message.textContent === text && !message.hidden) {
        message.hidden = true;
        Module.pingxiMessageWaits = true;
    }
    if (!held && text && Module.pingxiMessageWaits) {
        // Written again because say() may have changed the text during the hold without touching
        // the element.
        message.textContent = text;
        message.hidden = false;
        Module.pingxiMessageWaits = false;
    }
});

} // namespace

GeolocationSource::GeolocationSource() { geolocation_watch(); }

GeolocationSource::~GeolocationSource() { geolocation_stop(); }

void GeolocationSource::hold_message(bool held)
{
    // -1 equals neither state, so the first call always reaches the page; after that only a change
    // does.
    if (held_ != (held ? 1 : 0))
        geolocation_hold_message(held ? 1 : 0);
    held_ = held ? 1 : 0;
}

std::optional<GeoPosition> GeolocationSource::update(float)
{
    double place[2] = {0.0, 0.0};
    // Without this test the zeros above would pass for a real place.
    if (!geolocation_latest(place))
        return std::nullopt;
    return GeoPosition{place[0], place[1]};
}

} // namespace pingxi
