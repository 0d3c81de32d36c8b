#pragma once

#include "platform/ar/focus_mode.h"
#include "platform/component.h"

#include <functional>
#include <utility>
#include <vector>

namespace pingxi {

class ImageTarget;
class World;
struct Sprite;

// The image-target tracker, on the AR camera's object. It reports each
// target's status to the target's ImageTarget on the frame loop, tells its
// subscribers when it has started and when the app is paused or resumed,
// and owns the camera's focus and the tracking of the device's own position.
class ArTracker : public Component {
public:
    using Subscription = int;

    Subscription subscribe_started(std::function<void()> handler);
    // `paused` is true when the app goes into the background, false when it is back.
    Subscription subscribe_paused(std::function<void(bool paused)> handler);
    void unsubscribe(Subscription subscription);

    // The camera's newest picture, the AR view's background; null when the
    // tracker has no camera.
    virtual const Sprite* camera_picture() const { return nullptr; }

    virtual FocusMode focus_mode() const = 0;
    virtual void set_focus_mode(FocusMode mode) = 0;

    virtual void init_device_tracking() = 0;
    // Runs only once initialised.
    virtual void start_device_tracking() = 0;
    virtual bool device_tracking_running() const = 0;

    // The scene's first live tracker, if any.
    static ArTracker* find(const World& world);

protected:
    void announce_started();
    void announce_paused(bool paused);
    // The scene's live image targets, in scene order.
    std::vector<ImageTarget*> live_targets() const;
    // One step of next_status for each live target, by whether it is in view
    // now. A target's first report, at its first frame, is no pose, so that
    // its content starts out switched off.
    void report_targets(const std::function<bool(const ImageTarget&)>& in_view);

private:
    template <class Handler>
    using Subscribers = std::vector<std::pair<Subscription, Handler>>;

    Subscription next_subscription_ = 1;
    Subscribers<std::function<void()>> started_;
    Subscribers<std::function<void(bool)>> paused_;
};

} // namespace pingxi
