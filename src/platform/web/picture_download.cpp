/*
 * Draws RGBA pixels on a canvas, has the browser encode it as PNG and clicks a temporary link to
 * the result. The drawing is finished when download_picture returns, but encoding and the click
 * come later in a callback, so true means only that the work was started. The error text is
 * written only when false is returned.
 */
#include "platform/web/picture_download.h"

#include "platform/render/rgba_image.h"

#include <emscripten.h>

namespace pingxi {
namespace {

// The pixels are copied into a canvas of their own at once, so that the
// download, which the browser makes later, never reads the game's memory.
EM_JS(int, picture_download_start, (const void* pixels, int width, int height, const char* name), {
    try {
        const canvas = document.createElement("canvas");
        canvas.width = width;
        canvas.height = height;
        // Four bytes a pixel: a 2 by 3 picture reads 24 bytes, so the buffer must hold at least
        // width * height * 4.
        const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
        canvas.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(bytes), width, height), 0, 0);
        // Copied now, because the caller's string may be gone when the callback runs.
        const file = UTF8ToString(name);
        canvas.toBlob((blob) => {
            if (!blob)
                return;
            const link = document.createElement("a");
            link.href = URL.createObjectURL(blob);
            link.download = file;
            document.body.appendChild(link);
            link.click();
            link.remove();
            setTimeout(() => URL.revokeObjectURL(link.href), 60000);
        }, "image/png");
        return 1;
    } catch (e) {
        return 0;
    }
});

} // namespace

bool download_picture(const RgbaImage& picture, const std::string& file_name, std::string& error)
{
    if (picture.width <= 0 || picture.height <= 0) {
        error = "the picture is empty";
        return false;
    }
    if (!picture_download_start(picture.pixels.data(), picture.width, picture.height, file_name.c_str())) {
        error = "the browser cannot make the picture";
        return false;
    }
    return true;
}

} // namespace pingxi
