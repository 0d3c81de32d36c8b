/*
 * Puts the step that the Wayfinder works out into words, for the panel and for one spoken lead to
 * the next area. Describe turns a step into table text, and Toggle and update both write it to the
 * panel. Apart from the panel, lead_to_area times a quiet stretch and speaks once in this
 * component's life.
 */
#include "map/ObjectiveLine.h"

#include "dialogue/TitleContentText.h"
#include "map/Landmark.h"
#include "map/Wayfinder.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "state/ObjectiveCells.h"
#include "state/ProgressKeys.h"
#include "story/MissionReach.h"

#include <algorithm>

namespace pingxi {

namespace {

using Cells = ObjectiveCells;

// How far, or that the player is there.
std::string distance_line(float metres)
{
    // A player exactly at mission_reach has not arrived yet; the in-mission line below draws the
    // same limit.
    return metres < mission_reach ? Cells::line(Cells::arrived) : Cells::line(Cells::metres_left, {}, metres);
}

std::string hint_for(const std::string& mission)
{
    // The mission's place in the list gives its table row: the third name, at index 2, reads
    // first_mission_row + 2. An unlisted mission has no hint.
    const auto found = std::find(Cells::missions.begin(), Cells::missions.end(), mission);
    if (found == Cells::missions.end())
        return {};
    return Cells::line({Cells::first_mission_row + static_cast<int>(found - Cells::missions.begin()), 1});
}

} // namespace

void ObjectiveLine::Toggle()
{
    Panel->set_active(!Panel->active_self());
    // Filled on opening, so the line from the last time does not show until the next update.
    if (Panel->active_self())
        Line->set_text(Describe());
}

std::string ObjectiveLine::Describe() const
{
    const Wayfinder::Next next = Way->next();
    // Talking outranks whatever step was found.
    if (world().prefs().get_int(ProgressKeys::NorTalking, 0) == 1)
        return Cells::line(Cells::listen);
    switch (next.step) {
    case Wayfinder::Step::listen: return Cells::line(Cells::listen);
    case Wayfinder::Step::open_map: return Cells::line(Cells::open_map);
    case Wayfinder::Step::go_to:
        return Cells::line(Cells::go_to, next.place->name) + "\n" + distance_line(next.metres);
    case Wayfinder::Step::in_mission: {
        std::string line = hint_for(next.place->landmark->MissionName);
        // The distance appears only once the player has strayed out of reach of the running
        // mission.
        if (next.metres >= mission_reach)
            line += "\n" + Cells::line(Cells::metres_left, {}, next.metres);
        return line;
    }
    case Wayfinder::Step::go_to_area:
        return Cells::line(Cells::go_to_area) + "\n" + Cells::line(Cells::metres_left, {}, next.metres);
    case Wayfinder::Step::done: return Cells::line(Cells::all_done);
    }
    return {};
}

void ObjectiveLine::update()
{
    if (Panel->active_self())
        Line->set_text(Describe());
    lead_to_area();
}

void ObjectiveLine::lead_to_area()
{
    if (area_lead_said_)
        return;
    // In a quiet moment on the map: not over the guide's own lines, such as
    // her greeting as the map scene starts.
    const bool quiet = MapView->active_in_hierarchy() && !TitleChat_Obj->active_self() && !ChatMessenger_obj->active_self()
        && world().prefs().get_int(ProgressKeys::NorTalking, 0) == 0;
    const Wayfinder::Next next = Way->next();
    // One frame of talk, or of another step, starts the count again: 0.3 s of quiet, a line of
    // chat, and the full 0.5 s is needed anew.
    quiet_for_ = quiet && next.step == Wayfinder::Step::go_to_area ? quiet_for_ + world().delta_time() : 0.0f;
    if (quiet_for_ < quiet_time)
        return;
    // While this is empty the said flag stays clear and the time stays counted, so the next quiet
    // frame tries again.
    const std::string line = ObjectiveCells::line(ObjectiveCells::area_title, {}, next.metres);
    // Said once the table is in.
    if (line.empty())
        return;
    area_lead_said_ = true;
    TitleChat_Obj->set_active(true);
    TitleContent->TitleText(line, TitleContentText::long_line_shown_for);
}

} // namespace pingxi
