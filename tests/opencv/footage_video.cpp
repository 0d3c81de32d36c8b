// Footage of the first search's targets for a browser's fake camera: the
// station's sign and the lantern shop's beside it, held in a shaking hand
// over a textured background, as a Y4M video (Chromium's
// --use-file-for-fake-video-capture plays it in a loop); or, to an .avi, as
// an MJPEG video such as `--scan` and `--camera` read.
//   footage_video OUT.y4m|OUT.avi [PICTURES] [CONDITION]
// With a CONDITION of the tracker's footage (tests/opencv/footage.cpp, such
// as "size 15 %"), the first target alone filmed so: 4 pictures without it,
// PICTURES with it, 4 without again.
#include "opencv/footage.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using namespace pingxi::footage;

bool write_y4m(const char* path, const Clip& clip)
{
    std::FILE* out = std::fopen(path, "wb");
    if (!out) {
        std::perror(path);
        return false;
    }
    std::fprintf(out, "YUV4MPEG2 W%d H%d F30:1 Ip A1:1 C420jpeg\n", frame_size.width, frame_size.height);
    cv::Mat yuv;
    for (const cv::Mat& frame : clip.frames) {
        cv::cvtColor(frame, yuv, cv::COLOR_BGR2YUV_I420);
        std::fputs("FRAME\n", out);
        std::fwrite(yuv.data, 1, yuv.total() * yuv.elemSize(), out);
    }
    if (std::fclose(out) != 0) {
        std::perror(path);
        return false;
    }
    return true;
}

bool write_mjpeg(const char* path, const Clip& clip)
{
    cv::VideoWriter video(path, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 30.0, frame_size);
    if (!video.isOpened()) {
        std::fprintf(stderr, "footage_video: cannot write an MJPEG video to %s\n", path);
        return false;
    }
    for (const cv::Mat& frame : clip.frames)
        video.write(frame);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: footage_video OUT.y4m|OUT.avi [PICTURES] [CONDITION]\n");
        return 2;
    }
    const int pictures = argc >= 3 ? std::atoi(argv[2]) : 90;
    if (pictures <= 0) {
        std::fprintf(stderr, "footage_video: PICTURES must be a positive count\n");
        return 2;
    }
    Clip clip;
    if (argc == 4) {
        try {
            clip = film(condition(argv[3]), 0, 0, 4, pictures, 4);
        } catch (const std::exception&) {
            std::fprintf(stderr, "footage_video: no condition \"%s\" in the tracker's footage\n", argv[3]);
            return 2;
        }
    } else {
        // The first target and the next one, both in view in every picture.
        clip = film(condition("two targets"), 0, 0, 0, pictures, 0);
    }
    const bool mjpeg = std::string_view(argv[1]).ends_with(".avi");
    return (mjpeg ? write_mjpeg(argv[1], clip) : write_y4m(argv[1], clip)) ? 0 : 1;
}
