#pragma once

namespace pingxi {

class Device;

// The phone's small services from the browser: reachability from
// navigator.onLine, and the game's vibrations through navigator.vibrate once
// the player has touched the page (browsers refuse them before).
class PageDevice {
public:
    // Once a frame: the reachability into `device`, and a vibration for each
    // that the game asked for since the last call.
    void sync(Device& device);

private:
    int vibrations_seen_ = 0;
};

} // namespace pingxi
