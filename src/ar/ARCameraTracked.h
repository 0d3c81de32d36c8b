#pragma once

#include "platform/ar/target_event_handler.h"
#include "platform/ar/tracking_status.h"
#include "platform/component.h"

namespace pingxi {

class ImageTarget;
class SceneObject;

// On an image target's object: while the target is found, the AR content
// below it draws, takes touches and shows its canvases, and `Check` is shown.
// Others learn that the target is in view only from `Check`'s shown flag.
class ARCameraTracked : public Component, public TargetEventHandler {
public:
    SceneObject* Check = nullptr;

    void on_tracking_status_changed(TrackingStatus previous, TrackingStatus status) override;

protected:
    void start() override;
    void on_destroy() override;
    virtual void OnTrackingFound();
    virtual void OnTrackingLost();

    ImageTarget* m_Target = nullptr;
    TrackingStatus m_PreviousStatus = TrackingStatus::no_pose;
    TrackingStatus m_NewStatus = TrackingStatus::no_pose;

private:
    // Renderers, colliders and canvases of the subtree, hidden ones included;
    // the objects keep their own shown flags.
    void switch_content(bool on);
};

} // namespace pingxi
