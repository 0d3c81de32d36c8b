/*
 * Shows and hides the content below an image target as its tracking status changes. `start`
 * subscribes to the target, each status change is then sorted into found or lost, and both
 * outcomes go through `switch_content` before setting `Check`; `on_destroy` ends the subscription.
 */
#include "ar/ARCameraTracked.h"

#include "platform/ar/image_target.h"
#include "platform/collider.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/world.h"

#include <vector>

namespace pingxi {

namespace {

// Extended tracking counts as found, so the content stays up while the pose is still estimated
// without the target in sight.
bool counts_as_found(TrackingStatus status)
{
    return status == TrackingStatus::detected || status == TrackingStatus::tracked
        || status == TrackingStatus::extended_tracked;
}

template <class T>
void switch_all(const SceneObject& top, bool on)
{
    std::vector<T*> found;
    top.get_components_in_children(found, true);
    for (T* component : found)
        component->set_enabled(on);
}

} // namespace

void ARCameraTracked::start()
{
    m_Target = object().get_component<ImageTarget>();
    if (m_Target)
        m_Target->subscribe(*this);
}

void ARCameraTracked::on_destroy()
{
    if (m_Target)
        m_Target->unsubscribe(*this);
}

void ARCameraTracked::on_tracking_status_changed(TrackingStatus previous, TrackingStatus status)
{
    m_PreviousStatus = previous;
    m_NewStatus = status;
    if (counts_as_found(status)) {
        world().log().info("Trackable " + m_Target->name() + " found");
        OnTrackingFound();
        return;
    }
    // Only the log line depends on the previous status; the content is hidden on every status that
    // does not count as found, so going from detected to no_pose hides it without a message.
    if (previous == TrackingStatus::tracked && status == TrackingStatus::no_pose)
        world().log().info("Trackable " + m_Target->name() + " lost");
    OnTrackingLost();
}

void ARCameraTracked::OnTrackingFound()
{
    switch_content(true);
    if (Check)
        Check->set_active(true);
}

void ARCameraTracked::OnTrackingLost()
{
    switch_content(false);
    if (Check)
        Check->set_active(false);
}

void ARCameraTracked::switch_content(bool on)
{
    switch_all<Renderer>(object(), on);
    switch_all<Collider>(object(), on);
    switch_all<Canvas>(object(), on);
}

} // namespace pingxi
