#pragma once

#include "platform/render/rgba_image.h"
#include "platform/rotation.h"

namespace pingxi {

// The page's <canvas id="pingxi-canvas">: its drawing buffer follows the size
// the page lays it out at, times the screen's pixel ratio up to 2 (so that
// one rendered pixel is one or a few of the phone's screen), read every
// frame, so that a turned phone or a resized window is fitted at once.
class PageCanvas {
public:
    // The drawing buffer's size after fitting it to the layout: the world's screen size.
    Vec2 fit();
    // Shows the frame as it lies in memory: the image's bytes are already in
    // the canvas's order (red, green, blue, alpha).
    void present(const RgbaImage& image);
    // Whether the game is out of sight: another tab, the phone locked, or
    // a phone on its side, which the page asks to turn upright.
    bool hidden() const;
};

} // namespace pingxi
