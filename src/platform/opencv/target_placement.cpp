/*
 * Turns what the watch remembers of each target into a place in the scene. A target's name gives
 * its matcher index, the index its last sighting, and the sighting a pose relative to the camera,
 * which the eye's transform then carries into the scene. A target that fails a step keeps the
 * transform it had.
 */
#include "platform/opencv/target_placement.h"

#include "platform/ar/image_target.h"
#include "platform/ar/picture_fit.h"
#include "platform/camera.h"
#include "platform/opencv/target_pose.h"
#include "platform/scene_object.h"

namespace pingxi {

void place_seen_targets(std::span<ImageTarget* const> targets, const TargetMatcher& matcher, const TargetWatch& watch, const Sprite& picture,
    const SceneObject& eye, Vec2 screen)
{
    const Camera* camera = eye.get_component<Camera>();
    // The picture as the AR view shows it, whole within the screen.
    const float aspect = static_cast<float>(picture.width) / static_cast<float>(picture.height);
    const CameraView view{picture.width, picture.height, picture_field_of_view(camera ? camera->field_of_view : 60.0f, screen, aspect)};
    const Transform& from = eye.transform();
    for (ImageTarget* target : targets) {
        const std::size_t index = matcher.find(target->name());
        // The index is tested first: the matcher's size means the name was not found, and
        // in_view() reads its list unchecked.
        if (index == matcher.size() || !watch.in_view(index))
            continue;
        const auto pose = target_pose(watch.last_seen(index), matcher.aspect(index), printed_target_width, view);
        if (!pose)
            continue;
        Transform& placed = target->object().transform();
        // The pose is in the camera's axes, so it is turned by the eye's rotation before the eye's
        // position is added.
        placed.set_position(from.position() + from.rotation() * pose->position);
        placed.set_rotation(from.rotation() * pose->rotation);
    }
}

bool seen_now(const ImageTarget& target, const TargetMatcher& matcher, const TargetWatch& watch)
{
    const std::size_t index = matcher.find(target.name());
    return index < matcher.size() && watch.in_view(index);
}

} // namespace pingxi
