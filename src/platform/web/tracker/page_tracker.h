#pragma once

#include "platform/ar/simulated_tracker.h"
#include "platform/opencv/target_matcher.h"
#include "platform/rotation.h"
#include "platform/web/tracker/page_camera.h"

#include <vector>

namespace pingxi {

// The page's image-target tracker: the desktop's tracker on the phone's
// camera while the investigation is open and the camera gives pictures,
// with the aim buttons of the simulated tracker beside it for a phone whose
// camera is refused, missing or busy, or that cannot load the tracker. The
// tracker itself is a program of its own (pingxi-tracker.js and .wasm) in a
// worker, fetched the first time the camera is used (or by prefetch()):
// pictures go to it one at a time, those that come while it is busy are
// skipped, and its answers say which targets are in view and where. A target
// is in view when the camera sees it or a button puts it there; the picture
// is the view's background once the first one is in.
class PageTracker final : public SimulatedTracker {
public:
    explicit PageTracker(std::vector<TargetPicture> targets);

    const Sprite* camera_picture() const override { return pictured_ ? &picture_ : nullptr; }
    // The tracker of the investigation open now, if one is.
    static const PageTracker* open_now() { return open_now_; }
    // Milliseconds the tracker's last answer took, whether it searched the
    // picture, and how many pictures it answered since the investigation opened.
    double last_cost_ms() const { return last_cost_ms_; }
    bool last_searched() const { return last_searched_; }
    long pictures() const { return pictures_; }
    // Fetches the tracker's files (which the page's service worker then
    // keeps) when the browser is idle, so that the camera works where there
    // is no network later.
    static void prefetch();

protected:
    void on_enable() override;
    void on_disable() override;
    void update() override;
    bool seen(const ImageTarget& target) const override;

private:
    // A target as the tracker last answered: in view, and where relative to the camera.
    struct Answer {
        bool in_view = false;
        bool placed = false;
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    void forget();
    void place_seen_targets();

    static inline const PageTracker* open_now_ = nullptr;
    std::vector<TargetPicture> targets_;
    std::vector<Answer> answers_;
    PageCamera camera_;
    Sprite picture_;
    bool pictured_ = false;
    double last_cost_ms_ = 0.0;
    bool last_searched_ = false;
    long pictures_ = 0;
};

} // namespace pingxi
