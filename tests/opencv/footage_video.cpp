// Footage of the first search's targets for a browser's fake camera: the
// station's sign and the lantern shop's beside it, held in a shaking hand
// over a textured background, as a Y4M video (Chromium's
// --use-file-for-fake-video-capture plays it in a loop).
//   footage_video OUT.y4m [PICTURES]
#include "opencv/footage.h"

#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: footage_video OUT.y4m [PICTURES]\n");
        return 2;
    }
    const int pictures = argc == 3 ? std::atoi(argv[2]) : 90;
    if (pictures <= 0) {
        std::fprintf(stderr, "footage_video: PICTURES must be a positive count\n");
        return 2;
    }
    using namespace pingxi::footage;
    // The first target and the next one, both in view in every picture.
    const Clip clip = film(condition("two targets"), 0, 0, 0, pictures, 0);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "YUV4MPEG2 W%d H%d F30:1 Ip A1:1 C420jpeg\n", frame_size.width, frame_size.height);
    cv::Mat yuv;
    for (const cv::Mat& frame : clip.frames) {
        cv::cvtColor(frame, yuv, cv::COLOR_BGR2YUV_I420);
        std::fputs("FRAME\n", out);
        std::fwrite(yuv.data, 1, yuv.total() * yuv.elemSize(), out);
    }
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
