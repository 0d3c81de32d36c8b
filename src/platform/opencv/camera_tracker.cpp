/*
 * Turns the pictures of a camera or video file into target statuses and placements. A new picture
 * goes through the tracker into the watch, and reporting and placing then both read the watch;
 * without a new picture they work from what it last held. A file advances by elapsed time, while a
 * camera is asked for a picture at every update.
 */
#include "platform/opencv/camera_tracker.h"

#include "platform/ar/image_target.h"
#include "platform/log.h"
#include "platform/opencv/frame_source.h"
#include "platform/opencv/target_matcher.h"
#include "platform/render/rgba_image.h"
#include "platform/world.h"

namespace pingxi {

CameraTracker::CameraTracker(std::shared_ptr<FrameSource> frames, std::shared_ptr<const TargetMatcher> matcher)
    : frames_(std::move(frames)), matcher_(std::move(matcher)), tracker_(matcher_), watch_(matcher_->size())
{
    // Black until the first picture, at the size the source gives.
    picture_.name = "camera picture";
    picture_.width = frames_->width();
    picture_.height = frames_->height();
    picture_.rgba.pixels().assign(static_cast<std::size_t>(picture_.width) * static_cast<std::size_t>(picture_.height), pack_rgba(0, 0, 0, 255));
}

void CameraTracker::start()
{
    // find() gives size() for a name it does not know.
    for (const ImageTarget* target : live_targets())
        if (matcher_->find(target->name()) == matcher_->size())
            world().log().warning("camera tracker: no printed picture of the target " + target->name() + "; it cannot be found");
}

void CameraTracker::update()
{
    announce_started_once();
    if (next_picture(world().delta_time()))
        watch_.saw(tracker_.look(picture_));
    report_targets([this](const ImageTarget& target) { return seen_now(target, *matcher_, watch_); });
    place_seen_targets(live_targets(), *matcher_, watch_, picture_, object(), world().screen_size());
}

bool CameraTracker::next_picture(float dt)
{
    const double rate = frames_->frames_per_second();
    if (rate <= 0.0) {
        if (frames_->read(picture_))
            return true;
        // A camera that stops (unplugged) shows nothing any more: what it saw goes.
        if (!camera_stopped_) {
            camera_stopped_ = true;
            world().log().warning("camera tracker: the camera stopped giving pictures");
        }
        // With no picture, update() skips look() and saw(), so the last sightings would stay in
        // view unless cleared here.
        tracker_.forget();
        watch_.saw({});
        return false;
    }
    // A file keeps its last picture at its end.
    playing_time_ += dt;
    bool read = false;
    // Reads until the count catches up with the time played; only the last picture read is kept.
    // At 25 a second, 0.1 s gives a limit of 2.5, so three are read; at 0.2 s it is 5, so two
    // more.
    while (pictures_read_ == 0 || static_cast<double>(pictures_read_) < playing_time_ * rate) {
        if (!frames_->read(picture_))
            break;
        ++pictures_read_;
        read = true;
    }
    return read;
}

} // namespace pingxi
