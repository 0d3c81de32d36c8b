/*
 * Keeps a list of running tweens and writes their in-between values into the transforms of scene
 * objects. The move, scale and rotate calls each build a Tween and hand it to add, which lets no
 * two entries share both object and property. step then advances the entries: each waits out its
 * delay, begin fixes its start and end values once, and write applies the eased value until the
 * time is up and the entry is dropped. Entries hold plain object pointers, so forget has to run
 * before an object goes away.
 */
#include "platform/tween_facility.h"

#include "platform/scene_object.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <cmath>

namespace pingxi {

namespace {

// The share of the way covered at `t` (0..1) of the time.
float eased(TweenFacility::Ease ease, float t)
{
    switch (ease) {
    case TweenFacility::Ease::out_sine:
        return tweeny::easing::sinusoidalOut.run(t, 0.0f, 1.0f);
    case TweenFacility::Ease::in_cubic:
        return tweeny::easing::cubicIn.run(t, 0.0f, 1.0f);
    case TweenFacility::Ease::standard:
        break;
    }
    // The default is a cubic ease-out: quick to answer a tap, soft to land.
    return tweeny::easing::cubicOut.run(t, 0.0f, 1.0f);
}

// The turn from `from` to `to` in (-180, 180].
float shortest_turn(float from, float to)
{
    // fmod keeps the sign of the difference, so the remainder lies between -360 and 360 and one
    // correction is enough: from 350 to 10 gives -340, then 20. An exact half turn goes the
    // positive way, -180 becoming 180.
    float turn = std::fmod(to - from, 360.0f);
    if (turn > 180.0f)
        turn -= 360.0f;
    else if (turn <= -180.0f)
        turn += 360.0f;
    return turn;
}

} // namespace

void TweenFacility::move_to(SceneObject& object, Vec3 position, float time, Options options)
{
    add({&object, Property::position, Kind::to, position, time, options});
}

void TweenFacility::scale_to(SceneObject& object, Vec3 scale, float time, Options options)
{
    add({&object, Property::scale, Kind::to, scale, time, options});
}

void TweenFacility::rotate_to(SceneObject& object, Vec3 degrees, float time, Options options, Axes axes)
{
    add({&object, Property::rotation, Kind::to, degrees, time, options, axes});
}

void TweenFacility::rotate_add(SceneObject& object, Vec3 degrees, float time, Options options)
{
    add({&object, Property::rotation, Kind::add, degrees, time, options});
}

void TweenFacility::add(Tween tween)
{
    auto running = std::find_if(tweens_.begin(), tweens_.end(), [&](const Tween& other) {
        return other.object == tween.object && other.property == tween.property;
    });
    if (running == tweens_.end()) {
        tweens_.push_back(tween);
        return;
    }
    // The running turn may still be in its delay with no end value yet, so begin fixes one first.
    // If a turn from 0 to 90 has reached 40 when another 90 is added, `added_to` is 90 and the new
    // tween runs from 40 to 180, not to 130.
    if (tween.property == Property::rotation && tween.kind == Kind::add) {
        if (!running->begun)
            begin(*running);
        tween.added_to = running->to;
    }
    *running = tween;
}

bool TweenFacility::is_tweening(const SceneObject& object) const
{
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& tween) { return tween.object == &object; });
}

void TweenFacility::stop(const SceneObject& object)
{
    std::erase_if(tweens_, [&](const Tween& tween) { return tween.object == &object; });
}

void TweenFacility::forget(const SceneObject& object) { stop(object); }

void TweenFacility::finish(const SceneObject& object)
{
    std::erase_if(tweens_, [&](Tween& tween) {
        if (tween.object != &object)
            return false;
        end(tween);
        return true;
    });
}

void TweenFacility::end(Tween& tween)
{
    // `to` is still zero until begin has run, so a tween cut short during its delay needs its end
    // value worked out before the write.
    if (!tween.begun)
        begin(tween);
    write(tween, tween.to);
}

void TweenFacility::step(float dt)
{
    std::erase_if(tweens_, [dt](Tween& tween) { return advance(tween, dt); });
}

void TweenFacility::begin(Tween& tween)
{
    tween.begun = true;
    // The start has to be read first: a rotation's end value is computed from it.
    tween.from = read(tween);
    tween.to = end_value(tween);
}

bool TweenFacility::advance(Tween& tween, float dt)
{
    // Started on an object already hidden.
    if (!tween.object->active_in_hierarchy()) {
        end(tween);
        return true;
    }
    tween.elapsed += dt;
    if (tween.elapsed < tween.options.delay)
        return false;
    if (!tween.begun)
        begin(tween);
    // Time past the delay counts at once: with a delay of 0.5 and 0.6 elapsed, the tween is
    // already 0.1 in.
    float run = tween.elapsed - tween.options.delay;
    // Writes the end value itself, without rounding from the easing. A time of zero also returns
    // here, so it never reaches the division below.
    if (run >= tween.time) {
        write(tween, tween.to);
        return true;
    }
    write(tween, tween.from + (tween.to - tween.from) * eased(tween.options.ease, run / tween.time));
    return false;
}

Vec3 TweenFacility::end_value(const Tween& tween)
{
    if (tween.property != Property::rotation)
        return tween.target;
    if (tween.kind == Kind::add)
        return tween.added_to.value_or(tween.from) + tween.target;
    // The Axes bits 1, 2 and 4 match components 0, 1 and 2. An axis left out ends where it starts,
    // so it is written each step but keeps its angle.
    Vec3 to = tween.from;
    for (int axis = 0; axis < 3; ++axis)
        if (tween.axes & (1 << axis))
            to[axis] = tween.from[axis] + shortest_turn(tween.from[axis], tween.target[axis]);
    return to;
}

Vec3 TweenFacility::read(const Tween& tween)
{
    const Transform& transform = tween.object->transform();
    bool local = tween.options.space == Space::local;
    switch (tween.property) {
    case Property::position:
        return local ? transform.local_position : transform.position();
    case Property::scale:
        return transform.local_scale;
    case Property::rotation:
        return local ? transform.local_euler_angles() : transform.euler_angles();
    }
    return Vec3{0.0f};
}

void TweenFacility::write(const Tween& tween, Vec3 value)
{
    Transform& transform = tween.object->transform();
    bool local = tween.options.space == Space::local;
    switch (tween.property) {
    case Property::position:
        if (local)
            transform.local_position = value;
        else
            transform.set_position(value);
        break;
    case Property::scale:
        transform.local_scale = value;
        break;
    case Property::rotation:
        if (local)
            transform.set_local_euler_angles(value);
        else
            transform.set_euler_angles(value);
        break;
    }
}

} // namespace pingxi
