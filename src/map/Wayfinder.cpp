/*
 * Finds the next step by trying the cases in a fixed order, the first that fits winning. A
 * landmark that is hidden and unfinished is neither an open place nor part of a done area; that
 * gap is what lets the search fall through to the map button or to listening.
 */
#include "map/Wayfinder.h"

#include "map/Landmark.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "state/ProgressKeys.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace pingxi {

namespace {

constexpr int done = 2;

} // namespace

const Wayfinder::Place* Wayfinder::open_place(const std::vector<Place>& places) const
{
    const PrefStore& prefs = world().prefs();
    for (const Place& place : places) {
        const Landmark& landmark = *place.landmark;
        // List order decides between several open places. The result points into the area's own
        // vector, so it holds only while that vector is unchanged.
        if (landmark.object().active_in_hierarchy() && landmark.Open && prefs.get_int(landmark.MissionName, 0) != done)
            return &place;
    }
    return nullptr;
}

// Every mission of the area done, or its shop closed so that it cannot be.
bool Wayfinder::area_done(const std::vector<Place>& places) const
{
    const PrefStore& prefs = world().prefs();
    return std::all_of(places.begin(), places.end(), [&prefs](const Place& place) {
        const Landmark& landmark = *place.landmark;
        // A closed shop counts only while it is shown; a hidden one with its mission unfinished
        // keeps the area from being done. An empty list counts as done.
        return prefs.get_int(landmark.MissionName, 0) == done || (landmark.object().active_in_hierarchy() && !landmark.Open);
    });
}

float Wayfinder::metres_to(Vec3 target) const
{
    const Vec3 player = PlayerTarget->position();
    // Height is left out: from (0, 5, 0) to (3, 20, 4) is 5 metres.
    return glm::length(Vec2{target.x - player.x, target.z - player.z});
}

Wayfinder::Next Wayfinder::next() const
{
    const PrefStore& prefs = world().prefs();
    const bool in_pingxi = PingXiController && PingXiController->enabled();
    // The area the player is in comes first.
    const Place* place = in_pingxi ? open_place(PingXi) : nullptr;
    if (!place)
        place = open_place(MainArea);
    if (place) {
        const Landmark& landmark = *place->landmark;
        // Both are needed: a mission left at 1 with its running flag clear is a place to go to
        // again.
        const bool running = prefs.get_int(landmark.MissionName, 0) == 1 && prefs.get_int(ProgressKeys::InMission(landmark.ID), 0) != 0;
        const Vec3 target = landmark.object().transform().position();
        return {running ? Step::in_mission : Step::go_to, place, target, metres_to(target)};
    }
    if (!in_pingxi && area_done(MainArea) && PingXiCheck) {
        const Vec3 target = PingXiCheck->transform().position();
        // Measured to the circle's edge: 120 metres from the centre with a radius of 50 gives 70,
        // and inside the circle it is 0.
        return {Step::go_to_area, nullptr, target, std::max(0.0f, metres_to(target) - pingxi_radius)};
    }
    if (in_pingxi && area_done(PingXi))
        return {Step::done};
    const bool first_hidden = !MainArea.empty() && !MainArea.front().landmark->object().active_self();
    if (!in_pingxi && first_hidden && prefs.get_int(ProgressKeys::NorTalking, 0) == 0
        && prefs.get_int(ProgressKeys::MissionTutorial1, 0) != done)
        return {Step::open_map};
    // Also the answer while the area's shown missions are done and its next landmark is still
    // hidden.
    return {Step::listen};
}

} // namespace pingxi
