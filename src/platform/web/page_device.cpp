/*
 * Copies the browser's network state into the device and starts a 200 ms vibration when the
 * device's vibration count differs from the last one seen.
 */
#include "platform/web/page_device.h"

#include "platform/device.h"

#include <emscripten.h>

namespace pingxi {
namespace {

EM_JS(int, page_online, (), { return navigator.onLine ? 1 : 0; });

EM_JS(void, page_vibrate, (), {
    const active = !navigator.userActivation || navigator.userActivation.hasBeenActive;
    if (navigator.vibrate && active)
        navigator.vibrate(200);
});

} // namespace

void PageDevice::sync(Device& device)
{
    // The browser tells only whether there is a network, not which.
    device.set_reachability(page_online() ? Device::Reachability::via_local_area : Device::Reachability::not_reachable);
    if (device.vibration_count() != vibrations_seen_) {
        // Stored even if the browser cannot vibrate yet, so an early request is not replayed after
        // the first touch.
        vibrations_seen_ = device.vibration_count();
        page_vibrate();
    }
}

} // namespace pingxi
