#pragma once

#include "platform/ar/desktop_tracker.h"
#include "platform/opencv/target_placement.h"
#include "platform/opencv/target_tracker.h"
#include "platform/opencv/target_watch.h"
#include "platform/ui/sprite.h"

#include <memory>

namespace pingxi {

class FrameSource;
class TargetMatcher;

// The image-target tracker on a real camera or a video file: each picture is
// searched for the printed targets, a target found is followed from picture
// to picture until it is lost, the statuses follow what is in view
// as next_status says, and each target in view is placed, relative to the
// camera object this sits on, where the picture shows it. The picture itself
// is the view's background.
class CameraTracker : public DesktopTracker {
public:
    static constexpr float target_width = printed_target_width;

    CameraTracker(std::shared_ptr<FrameSource> frames, std::shared_ptr<const TargetMatcher> matcher);

    const Sprite* camera_picture() const override { return &picture_; }

protected:
    // Names the scene's targets that have no printed picture, which no camera can find.
    void start() override;
    void update() override;

private:
    // Whether a new picture came: a file's pictures at the file's own rate,
    // a camera's as it gives them.
    bool next_picture(float dt);

    std::shared_ptr<FrameSource> frames_;
    std::shared_ptr<const TargetMatcher> matcher_;
    TargetTracker tracker_;
    TargetWatch watch_;
    Sprite picture_;
    double playing_time_ = 0.0;
    long pictures_read_ = 0;
    bool camera_stopped_ = false;
};

} // namespace pingxi
