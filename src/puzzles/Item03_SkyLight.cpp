/*
 * Moves one lantern up the panel until it shrinks to nothing or is dragged. Taking it sets `tap`,
 * which stops the rise in update(); letting go either passes its label and slot to the puzzle and
 * destroys it, or puts it back and lets it rise again.
 */
#include "puzzles/Item03_SkyLight.h"

#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/scripted_sequence.h"
#include "platform/ui/ui_rect.h"
#include "platform/world.h"
#include "puzzles/Item03_SkyLightText.h"

#include <utility>

namespace pingxi {

Item03_SkyLight::Landing Item03_SkyLight::landing_at(float x)
{
    // The bounds are strict and leave gaps: -400 is slot 1, while -250 or exactly -315 is none.
    if (x < -315.0f)
        return {1, -365.0f};
    if (x > -190.0f && x < -30.0f)
        return {2, -125.0f};
    if (x > 30.0f && x < 190.0f)
        return {3, 125.0f};
    if (x > 315.0f)
        return {4, 365.0f};
    return {};
}

void Item03_SkyLight::start()
{
    TapLine = world().find("TapLine");
    // Shared by all lanterns, so the error is logged once, not per lantern.
    static bool said = false;
    if (!TapLine && !std::exchange(said, true))
        world().log().error("a sky lantern found no \"TapLine\"; lanterns dropped into a slot show no effect");
    const Vec3 at = object().get_component<UiRect>()->anchored_position();
    x = at.x;
    y = at.y;
    speed = static_cast<float>(world().random().range(50, 90));
}

void Item03_SkyLight::update()
{
    if (tap)
        return;
    y += speed * world().delta_time();
    object().get_component<UiRect>()->set_anchored_position({x, y, 0.0f});
    if (y > 0.0f) {
        // At y = 275 the scale is 1 - 275/550 = 0.5; at 550 it reaches 0 and the lantern goes.
        const float shrink = 1.0f - y / vanish_height;
        object().transform().local_scale = {shrink, shrink, 1.0f};
        if (shrink <= 0.0f)
            world().destroy(object());
    }
}

Vec2 Item03_SkyLight::pointer_on_canvas() const
{
    // The canvas's own scale, whatever the screen: not an assumed 1080 x 1920.
    return world().input().pointer_position() / object().get_component<UiRect>()->pixels_per_unit();
}

void Item03_SkyLight::on_begin_drag(const PointerEvent&)
{
    tap = true;
    const Vec3 at = object().get_component<UiRect>()->anchored_position();
    tapPos = at;
    object().transform().local_scale = {1.0f, 1.0f, 1.0f};
    const Vec2 pointer = pointer_on_canvas();
    // Keeps the grip: taken at x = 100 with the pointer at 130, the offset is -30, so a pointer at
    // 200 puts it at 170.
    OffsetX = at.x - pointer.x;
    OffsetY = at.y - pointer.y;
}

void Item03_SkyLight::on_drag(const PointerEvent&)
{
    if (!tap)
        return;
    const Vec2 pointer = pointer_on_canvas();
    object().get_component<UiRect>()->set_anchored_position({OffsetX + pointer.x, OffsetY + pointer.y, 0.0f});
}

void Item03_SkyLight::on_end_drag(const PointerEvent&)
{
    if (!tap)
        return;
    const Vec3 released = object().get_component<UiRect>()->anchored_position();
    const Landing landing = landing_at(released.x);
    // Both must hold: a release at (100, -600) lands in slot 3, one at (100, -500) goes back.
    if (released.y >= slot_row_top || landing.slot == 0) {
        go_back();
        return;
    }
    if (TapLine && Destory_VFX) {
        SceneObject& effect = world().instantiate(*Destory_VFX, TapLine);
        effect.set_active(true);
        effect.get_component<UiRect>()->set_anchored_position({landing.effect_x, effect_y, 0.0f});
        Item03_SkyLightText->show_drop_effect(effect, effect_life);
    }
    Item03_SkyLightText->SkyLightCheck(Text, landing.slot);
    world().destroy(object());
}

void Item03_SkyLight::go_back()
{
    // The drag never changed `x` and `y`, so once `tap` is cleared the rise resumes from this same
    // place.
    object().get_component<UiRect>()->set_anchored_position(tapPos);
    tap = false;
}

} // namespace pingxi
