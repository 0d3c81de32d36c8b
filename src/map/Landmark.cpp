/*
 * Runs one map marker from stored progress numbers. Once started, each frame picks the marker's
 * sprite, takes a tap through a ray cast from the map camera, then writes the panel's text, button
 * sprite and button collider, so a panel opened by a tap is filled in that same frame. A mission's
 * number reads 0 for not started, 1 for in progress and 2 for done. The running flag is stored
 * under the ID, so landmarks with the same ID share it.
 */
#include "map/Landmark.h"

#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "state/LoadGoogle.h"
#include "state/ProgressKeys.h"

namespace pingxi {

void Landmark::start()
{
    if (SceneObject* map_camera = world().find("Map Camera"))
        MapCamera = map_camera->get_component<Camera>();
    if (!MapCamera)
        world().log().warning("Landmark " + object().name() + ": no active \"Map Camera\" with a camera; taps on it are not taken");
    decide_open();
}

void Landmark::decide_open()
{
    // A landmark without a shop name is open whatever the scene set.
    if (Storename.empty()) {
        Open = true;
        return;
    }
    // A table that has not arrived has no rows, and no rows leave the scene's value.
    const auto& shops = LoadGoogle::ShopState;
    if (!shops)
        return;
    for (std::size_t row = 0; row < shops->row_count(); ++row) {
        // With rows A = 1 and B = 0, landmark B is closed by row 0, then matches row 1, where 0 is
        // not 1, and stays closed. Landmark A matches at once and is open.
        if (shops->is_text(row, 0, Storename)) {
            Open = shops->is_number(row, 1, 1.0);
            return;
        }
        // Rows before the shop's own, or the lack of one, close it.
        Open = false;
    }
}

void Landmark::update()
{
    show_marker();
    take_tap();
    show_panel();
}

PrefStore::IntKey Landmark::mission_key()
{
    // The key is made on first use and again only if the name changes; otherwise the held one
    // serves every frame.
    if (!mission_.key.is_set() || mission_.made_from != MissionName)
        mission_ = {MissionName, world().prefs().int_key(MissionName)};
    return mission_.key;
}

PrefStore::IntKey Landmark::running_key()
{
    if (!running_.key.is_set() || running_.made_from != ID)
        running_ = {ID, world().prefs().int_key(ProgressKeys::InMission(ID))};
    return running_.key;
}

void Landmark::show_marker()
{
    bool done = world().prefs().get_int(mission_key(), 0) == 2;
    if (auto* renderer = object().get_component<SpriteRenderer>())
        renderer->sprite = MissionTag[done ? 1 : 0];
}

void Landmark::take_tap()
{
    const Input& input = world().input();
    if (!MapCamera || !input.pointer_went_down())
        return;
    auto hit = Physics::raycast(world(), MapCamera->screen_point_to_ray(input.pointer_position()));
    // Only a collider on this very object counts, not one on a child.
    if (hit && &hit->collider->object() == &object())
        SwitchTag();
}

void Landmark::show_panel()
{
    if (!Open) {
        set_panel(closed_text, 2, false);
        return;
    }
    PrefStore& prefs = world().prefs();
    int mission = prefs.get_int(mission_key(), 0);
    if (prefs.get_int(running_key(), 0) != 0) {
        // While the group runs a mission, none of its landmarks can start one.
        if (mission == 0 || mission == 1)
            set_panel(in_mission_text, 1, false);
        else
            set_panel(done_text, 2, false);
    } else if (mission == 0) {
        set_panel(ready_text, 0, true);
    } else if (mission == 2) {
        set_panel(done_text, 2, false);
    } else {
        // Left in progress by a run that ended mid-mission: offer it again.
        prefs.set_int(mission_key(), 0);
    }
}

void Landmark::set_panel(std::string_view text, std::size_t sprite, bool startable)
{
    Tag_txt->set_text(std::string(text));
    if (auto* renderer = Tag_Btn->get_component<SpriteRenderer>())
        renderer->sprite = Tag_BtnSprite[sprite];
    if (auto* collider = Tag_Btn->get_component<Collider>())
        collider->set_enabled(startable);
}

void Landmark::SwitchTag()
{
    // Its own panel must be checked before the loop below, which would close it too and let the
    // last line open it again.
    if (Tag->active_self()) {
        Tag->set_active(false);
        return;
    }
    for (SceneObject* panel : world().find_all_with_tag(MapTag))
        panel->set_active(false);
    Tag->set_active(true);
}

} // namespace pingxi
