#include "collection/PolaroidPreviewTrans.h"

#include "platform/scene_object.h"
#include "platform/tween_facility.h"
#include "platform/world.h"

namespace pingxi {

namespace {
constexpr Vec3 facing{0.0f, 0.0f, 0.0f};
constexpr Vec3 edge_on{0.0f, 90.0f, 0.0f};
} // namespace

void PolaroidPreviewTrans::FrontToBack() { turn(*PolaroidFront, *PolaroidBack); }

void PolaroidPreviewTrans::BackToFront() { turn(*PolaroidBack, *PolaroidFront); }

void PolaroidPreviewTrans::turn(SceneObject& away, SceneObject& toward)
{
    using Ease = TweenFacility::Ease;
    TweenFacility& tweens = world().tweens();
    tweens.rotate_to(away, edge_on, turn_time, {.ease = Ease::out_sine});
    tweens.rotate_to(toward, facing, turn_time, {.delay = second_face_delay, .ease = Ease::out_sine});
}

void PolaroidPreviewTrans::on_disable()
{
    // A turn still under way would undo the reset if the card is shown again
    // before the tweens next step: stop it first.
    TweenFacility& tweens = world().tweens();
    tweens.stop(*PolaroidFront);
    tweens.stop(*PolaroidBack);
    PolaroidFront->transform().set_euler_angles(facing);
    PolaroidBack->transform().set_euler_angles(edge_on);
}

} // namespace pingxi
