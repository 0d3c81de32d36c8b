#pragma once

#include "platform/ui/sprite.h"

namespace pingxi {

// The phone's rear camera through the browser's getUserMedia. It is asked
// for when the investigation opens, on the tap that opened it (or, when the
// browser no longer counts that tap, on the player's next one), never
// before. When the player refuses it, or the phone has none, or another
// program holds it, the page's <div id="pingxi-message"> says which, and
// that the aim buttons still work. Closing it stops the camera (its light
// goes out); opening it again asks the browser again, which remembers the
// player's answer. A page put away (another tab, the phone locked) lets the
// camera go too, and takes it again when it is shown.
class PageCamera {
public:
    PageCamera();
    ~PageCamera();
    PageCamera(const PageCamera&) = delete;
    PageCamera& operator=(const PageCamera&) = delete;

    void open();
    void close();
    // Whether the camera gives pictures.
    bool running() const;
    // The camera's newest picture into `picture` (sized to it, at most 640
    // pixels wide), opaque RGBA; false when no new one came since the last.
    bool read(Sprite& picture);

private:
    bool opened_ = false;
};

} // namespace pingxi
