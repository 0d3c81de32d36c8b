#include "platform/web/page_canvas.h"

#include <emscripten.h>

namespace pingxi {
namespace {

EM_JS(void, canvas_fit, (float* size), {
    const canvas = document.getElementById("pingxi-canvas");
    // At most two buffer pixels a layout pixel: a ratio-3 phone's browser
    // scales the frame up, and the frame costs less than half as much.
    const ratio = Math.min(window.devicePixelRatio || 1, 2);
    const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
    }
    HEAPF32[size >> 2] = width;
    HEAPF32[(size >> 2) + 1] = height;
});

EM_JS(void, canvas_put, (const void* pixels, int width, int height), {
    if (!Module.pingxiCanvasContext)
        Module.pingxiCanvasContext = document.getElementById("pingxi-canvas").getContext("2d", {alpha: false});
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    Module.pingxiCanvasContext.putImageData(new ImageData(bytes, width, height), 0, 0);
});

// Out of sight, or the phone on its side under the page's notice to turn it
// upright (index.html shows it for the same query).
EM_JS(int, page_hidden, (), {
    if (!Module.pingxiSideways)
        Module.pingxiSideways = matchMedia("(orientation: landscape) and (max-height: 639px)");
    return document.hidden || Module.pingxiSideways.matches ? 1 : 0;
});

} // namespace

Vec2 PageCanvas::fit()
{
    float size[2] = {0.0f, 0.0f};
    canvas_fit(size);
    return {size[0], size[1]};
}

void PageCanvas::present(const RgbaImage& image)
{
    // ImageData cannot have a zero side; an empty image leaves the previous frame showing.
    if (image.width > 0 && image.height > 0)
        canvas_put(image.pixels.data(), image.width, image.height);
}

bool PageCanvas::hidden() const { return page_hidden() != 0; }

} // namespace pingxi
