/*
 * Takes the sign through scanning, letter turning and completion, all driven from update. The scan
 * raises state until scan is set, which shows the letters and lets letter_step read the pointer. A
 * press chooses a letter in ChooseObj, holding turns it, and a release clears the choice and tests
 * the letters against places. The lock flags set there are read straight afterwards, so the
 * release that locks the last letter also completes the mission in the same frame. Nothing is
 * stored before that point.
 */
#include "puzzles/RAvaCafe_Sign.h"

#include "collection/Item.h"
#include "collection/Polaroid.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "state/ProgressKeys.h"

#include <array>
#include <string>

namespace pingxi {

namespace {

// An exclusive window of local Euler degrees; a wrapping window (low above
// high) runs through 0, and `any` takes every angle.
struct Window {
    float low;
    float high;
    bool any = false;

    bool holds(float degrees) const
    {
        if (any)
            return true;
        if (low < high)
            return degrees > low && degrees < high;
        // For a window from 355 to 20, an angle of 357 passes the first test and 10 the second,
        // while 100 fails both.
        return degrees > low || degrees < high;
    }
};
constexpr Window any_angle{0.0f, 0.0f, true};

struct Place {
    Window x, y, z;
    Vec3 target;
    bool holds(Vec3 angles) const { return x.holds(angles.x) && y.holds(angles.y) && z.holds(angles.z); }
};

// In the order Z, D, A, Y.
constexpr std::array<Place, 4> places = {{
    {{310.0f, 350.0f}, {280.0f, 310.0f}, {355.0f, 20.0f}, {-30.0f, -60.0f, 0.0f}},
    {any_angle, {250.0f, 280.0f}, {270.0f, 90.0f}, {-180.0f, 90.0f, -180.0f}},
    {{5.0f, 45.0f}, {15.0f, 65.0f}, {185.0f, 225.0f}, {-190.0f, -135.0f, 25.0f}},
    {any_angle, {80.0f, 120.0f}, {70.0f, 110.0f}, {0.0f, 90.0f, 90.0f}},
}};

} // namespace

void RAvaCafe_Sign::update()
{
    scan_step();
    if (scan && !finish)
        letter_step();
    if (Z_state && D_state && A_state && Y_state && !finish)
        complete();
}

void RAvaCafe_Sign::scan_step()
{
    if (scan)
        return;
    // The sign counts only during its own mission: scanned at any other time
    // it would complete a mission that is not running.
    const bool in_mission = world().prefs().get_int(ProgressKeys::MissionRAvaCafe, 0) == 1;
    if (TargetObj->active_self() && in_mission && state <= 100) {
        // Steps of 2 from 0 reach 100 after 50 frames; the next frame finds state above 99 and
        // ends the scan, so 100% is on view for one frame first.
        if (state <= 99) {
            state += 2;
            LoadText->set_text(std::to_string(state) + "%");
        } else {
            scan = true;
            for (int which = 0; which < letter_count; ++which)
                letter(which)->set_active(true);
            DetectRing->set_active(false);
            LoadText->set_text(std::string());
            world().device().vibrate();
        }
    } else if (!TargetObj->active_self()) {
        // Losing the target before the scan ends starts it over, whereas a target in view outside
        // the mission leaves state where it was.
        state = 0;
        LoadText->set_text(std::string());
    }
}

void RAvaCafe_Sign::letter_step()
{
    const Input& input = world().input();
    ray = ARCamera->screen_point_to_ray(input.pointer_position());
    hit = Physics::raycast(world(), ray);
    // The frame of a press that hits something only picks, and turning starts with the following
    // held frames. A press on empty space falls through to OnMouseDrag, which does nothing without
    // a chosen letter.
    if (hit && input.pointer_went_down())
        pick(hit->collider->object());
    else if (input.pointer_held())
        OnMouseDrag();
    else if (input.pointer_went_up()) {
        ChooseObj = nullptr;
        snap_letters();
    }
}

void RAvaCafe_Sign::pick(const SceneObject& hit_object)
{
    // Locked letters are passed over, so a letter in its place cannot be turned away again; a hit
    // on anything else leaves ChooseObj as it was.
    for (int which = 0; which < letter_count; ++which)
        if (&hit_object == letter(which) && !locked(which))
            ChooseObj = letter(which);
}

void RAvaCafe_Sign::OnMouseDrag()
{
    if (!ChooseObj)
        return;
    const Input& input = world().input();
    Transform& turned = ChooseObj->transform();
    // About world axes through the letter itself, so it turns in place.
    const Quat about_up = glm::angleAxis(glm::radians(-input.axis_x() * rotSpeed), world_up);
    // Multiplying on the left applies the turn about the world axis. The second turn below reads
    // the rotation just set, so both add up, and normalizing keeps rounding errors from building
    // up over many frames.
    turned.set_rotation(glm::normalize(about_up * turned.rotation()));
    const Quat about_right = glm::angleAxis(glm::radians(input.axis_y() * rotSpeed), world_right);
    turned.set_rotation(glm::normalize(about_right * turned.rotation()));
}

void RAvaCafe_Sign::snap_letters()
{
    TweenFacility& tweens = world().tweens();
    for (int which = 0; which < letter_count; ++which) {
        SceneObject& turned = *letter(which);
        // Indexed by the Letter enum, so the table and the enum must keep the same order.
        const Place& place = places[static_cast<std::size_t>(which)];
        // All three angles must fit: Z at 330, 300, 10 is inside its windows, but at 330, 300, 30
        // it is not and stays free.
        if (locked(which) || !place.holds(turned.transform().local_euler_angles()))
            continue;
        tweens.rotate_to(turned, place.target, snap_seconds, {.space = TweenSpace::local});
        tweens.scale_to(turned, Vec3{locked_scale}, snap_seconds);
        // Set at once, while the glide still has snap_seconds to run, so the letter cannot be
        // picked midway and later releases do not restart its tweens.
        locked(which) = true;
    }
}

void RAvaCafe_Sign::complete()
{
    // From the next frame on this keeps update out of both letter_step and this method, so the
    // rewards are written once.
    finish = true;
    PrefStore& prefs = world().prefs();
    Item02_RAvaCafe_Sign->Get = true;
    prefs.set_int(ProgressKeys::ItemGot(Item02_RAvaCafe_Sign->ID), 1);
    Polaroid_02->Get = true;
    prefs.set_int(ProgressKeys::PolaroidGot(Polaroid_02->ID), 1);
    prefs.set_int(ProgressKeys::MissionRAvaCafe, 2);
    prefs.set_int(ProgressKeys::InMission1, 0);
    // The guide promised the sign would light up; the player sees it and is shown the way out.
    world().device().vibrate();
    SignLight->set_active(true);
    FinishObj->set_active(true);
}

SceneObject* RAvaCafe_Sign::letter(int which) const
{
    switch (which) {
    case Z: return Z_Obj;
    case D: return D_Obj;
    case A: return A_Obj;
    default: return Y_Obj;
    }
}

// Returns a reference so that snap_letters can set the flag by index; a value other than Z, D or A
// lands on Y, as in letter.
bool& RAvaCafe_Sign::locked(int which)
{
    switch (which) {
    case Z: return Z_state;
    case D: return D_state;
    case A: return A_state;
    default: return Y_state;
    }
}

} // namespace pingxi
