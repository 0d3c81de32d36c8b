#pragma once

#include "platform/ui/sprite.h"

#include <memory>
#include <string>

namespace pingxi {

// The pictures of a V4L2 camera (a path under /dev) or of a video file, one
// after another, as opaque RGBA sprites.
class FrameSource {
public:
    // Null, with `error` saying why in one line, when the camera is missing
    // or busy or the file cannot be read. The first picture is read here, so
    // a source that opens but gives nothing is refused too.
    static std::unique_ptr<FrameSource> open(const std::string& source, std::string& error);
    ~FrameSource();
    FrameSource(const FrameSource&) = delete;
    FrameSource& operator=(const FrameSource&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The file's pictures a second; 0 for a camera, which gives them as they come.
    double frames_per_second() const { return frames_per_second_; }

    // The next picture into `picture` (sized to it). False at the end of a
    // file or when the camera stops giving pictures; `picture` is kept.
    bool read(Sprite& picture);

private:
    struct Capture;
    FrameSource(std::unique_ptr<Capture> capture, int width, int height, double frames_per_second);

    std::unique_ptr<Capture> capture_;
    int width_;
    int height_;
    double frames_per_second_;
};

} // namespace pingxi
