/*
 * Reads a camera or video file through OpenCV and turns each picture into a packed RGBA sprite.
 * open proves the source by decoding one picture, whose size becomes the source's width and
 * height. That picture is kept in Capture and handed out by the first read, so none is lost; later
 * reads decode new ones.
 */
#include "platform/opencv/frame_source.h"

#include "platform/opencv/opencv_quiet.h"
#include "platform/render/rgba_image.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <filesystem>
#include <string_view>

namespace pingxi {

struct FrameSource::Capture {
    cv::VideoCapture video;
    cv::Mat first;     // read on opening, handed out by the first read
    cv::Mat bgr;
};

namespace {

bool is_camera(const std::string& source) { return std::string_view(source).starts_with("/dev/"); }

void to_sprite(const cv::Mat& bgr, Sprite& picture)
{
    picture.width = bgr.cols;
    picture.height = bgr.rows;
    picture.rgba.pixels().resize(static_cast<std::size_t>(bgr.cols) * static_cast<std::size_t>(bgr.rows));
    for (int row = 0; row < bgr.rows; ++row) {
        const cv::Vec3b* in = bgr.ptr<cv::Vec3b>(row);
        // Rows of a cv::Mat may have padding between them, so the input is found row by row, while
        // the sprite's rows follow one another directly.
        std::uint32_t* out = picture.rgba.pixels().data() + static_cast<std::size_t>(row) * bgr.cols;
        for (int x = 0; x < bgr.cols; ++x)
            out[x] = pack_rgba(in[x][2], in[x][1], in[x][0], 255);
    }
}

} // namespace

FrameSource::FrameSource(std::unique_ptr<Capture> capture, int width, int height, double frames_per_second)
    : capture_(std::move(capture)), width_(width), height_(height), frames_per_second_(frames_per_second)
{
}

// Defined here, where Capture is complete, because the header only declares it and unique_ptr
// needs the whole type to delete it.
FrameSource::~FrameSource() = default;

std::unique_ptr<FrameSource> FrameSource::open(const std::string& source, std::string& error)
{
    opencv_quiet();
    auto capture = std::make_unique<Capture>();
    // A camera under /dev through V4L2; anything else is a file for FFmpeg (trying
    // every backend on a file probes USB devices, and slowly).
    const bool camera = is_camera(source);
    // A camera's device node is not a regular file, so for it only existence is checked.
    if (camera ? !std::filesystem::exists(source) : !std::filesystem::is_regular_file(source)) {
        error = (camera ? "no camera at " : "no such video file ") + source;
        return nullptr;
    }
    // The tests run in this order: the source opens, a read succeeds, and the picture has pixels.
    if (!capture->video.open(source, camera ? cv::CAP_V4L2 : cv::CAP_FFMPEG) || !capture->video.read(capture->first) || capture->first.empty()) {
        error = camera ? "the camera " + source + " gives no pictures (busy with another program, or not a camera)"
                       : "cannot read the video file " + source + " (not a video OpenCV can decode)";
        return nullptr;
    }
    const double rate = camera ? 0.0 : capture->video.get(cv::CAP_PROP_FPS);
    // The size is copied out before capture is moved into the new object.
    const int width = capture->first.cols;
    const int height = capture->first.rows;
    // The constructor is private, so make_unique cannot call it. A rate that is not above 0 is
    // stored as 0.
    return std::unique_ptr<FrameSource>(new FrameSource(std::move(capture), width, height, rate > 0.0 ? rate : 0.0));
}

bool FrameSource::read(Sprite& picture)
{
    cv::Mat& frame = capture_->bgr;
    if (!capture_->first.empty()) {
        // This shares the pixels instead of copying them; releasing `first` drops only its own
        // reference and marks it as handed out.
        frame = capture_->first;
        capture_->first.release();
    } else if (!capture_->video.read(frame) || frame.empty()) {
        // Returning before to_sprite is what leaves the caller's picture untouched.
        return false;
    }
    // to_sprite reads three bytes a pixel, so a grey picture is widened first.
    if (frame.channels() == 1)
        cv::cvtColor(frame, frame, cv::COLOR_GRAY2BGR);
    to_sprite(frame, picture);
    return true;
}

} // namespace pingxi
