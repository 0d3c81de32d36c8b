/*
 * Swaps the object's sprite between the tracker's camera picture and the one it began with, moving
 * and scaling the object to suit. start() must record the original sprite, position and scale
 * before its own call to update(), which may already overwrite all three.
 */
#include "app/scenes/CameraFeed.h"

#include "platform/ar/ar_tracker.h"
#include "platform/ar/picture_fit.h"
#include "platform/camera.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/ui/sprite.h"
#include "platform/world.h"

#include <cmath>

namespace pingxi {

void CameraFeed::start()
{
    without_camera_ = object().get_component<SpriteRenderer>()->sprite;
    position_ = object().transform().position();
    scale_ = object().transform().local_scale;
    update();
}

void CameraFeed::update()
{
    const Sprite* picture = tracker ? tracker->camera_picture() : nullptr;
    SpriteRenderer& shown = *object().get_component<SpriteRenderer>();
    // A height of zero or less is treated as no picture, which also keeps the division below from
    // dividing by zero.
    if (!picture || !camera || picture->height <= 0) {
        if (shown.sprite != without_camera_) {
            shown.sprite = without_camera_;
            object().transform().set_position(position_);
            object().transform().local_scale = scale_;
        }
        return;
    }
    const float aspect = static_cast<float>(picture->width) / static_cast<float>(picture->height);
    const float spans = picture_field_of_view(camera->field_of_view, world().screen_size(), aspect);
    const float distance = camera->far_plane * 0.5f;
    // The height that fills the angle at that distance: for 60 degrees at 50 units, 2 * 50 *
    // tan(30 degrees) is about 57.7.
    const float height = 2.0f * distance * std::tan(glm::radians(spans) * 0.5f);
    object().transform().set_position({0.0f, 0.0f, distance});
    object().transform().local_scale = {height * aspect, height, 1.0f};
    shown.sprite = picture;
}

} // namespace pingxi
