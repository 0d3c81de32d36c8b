#pragma once

#include "platform/ar/simulated_tracker.h"
#include "platform/opencv/target_tracker.h"
#include "platform/opencv/target_watch.h"
#include "platform/web/tracker/page_camera.h"

#include <memory>

namespace pingxi {

// The page's image-target tracker: the desktop's tracker on the phone's
// camera while the investigation is open and the camera gives pictures,
// with the aim buttons of the simulated tracker beside it for a phone whose
// camera is refused, missing or busy. A target is in view when the camera
// sees it or a button puts it there; the picture is the view's background
// once the first one is in.
class PageTracker final : public SimulatedTracker {
public:
    explicit PageTracker(std::shared_ptr<const TargetMatcher> matcher);

    const Sprite* camera_picture() const override { return pictured_ ? &picture_ : nullptr; }
    // The tracker of the investigation open now, if one is.
    static const PageTracker* open_now() { return open_now_; }
    // Milliseconds the last picture took to track, whether it was searched,
    // and how many pictures were tracked since the investigation opened.
    double last_cost_ms() const { return last_cost_ms_; }
    bool last_searched() const { return tracker_.searched(); }
    long pictures() const { return pictures_; }

protected:
    void on_enable() override;
    void on_disable() override;
    void update() override;
    bool seen(const ImageTarget& target) const override;

private:
    static inline const PageTracker* open_now_ = nullptr;
    std::shared_ptr<const TargetMatcher> matcher_;
    TargetTracker tracker_;
    TargetWatch watch_;
    PageCamera camera_;
    Sprite picture_;
    bool pictured_ = false;
    double last_cost_ms_ = 0.0;
    long pictures_ = 0;
};

} // namespace pingxi
