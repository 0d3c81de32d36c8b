#pragma once

namespace pingxi {

// The browser's Screen Wake Lock, so that the phone's screen stays on while
// the player walks with the map. The browser lets the lock go whenever the
// page is hidden; it is taken again each time the page is shown while it is
// still wanted. Where the browser has no wake lock, the screen sleeps as usual.
class ScreenWakeLock {
public:
    ScreenWakeLock();
    ScreenWakeLock(const ScreenWakeLock&) = delete;
    ScreenWakeLock& operator=(const ScreenWakeLock&) = delete;

    // Once a frame: whether the screen should stay on now.
    void keep_awake(bool wanted);

private:
    bool wanted_ = false;
};

} // namespace pingxi
