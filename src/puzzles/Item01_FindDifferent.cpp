#include "puzzles/Item01_FindDifferent.h"

#include "collection/Item.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "state/ProgressKeys.h"

#include <array>
#include <cmath>
#include <string>

namespace pingxi {

void Item01_FindDifferent::start()
{
    if (!open(*Item, Complete_Obj))
        return;
    for (int stage = 0; stage < stage_count; ++stage)
        if (stage_done(stage))
            ++State[1];
    // A fresh puzzle opens on stage 0; later ones come at random. With every
    // stage done already, nothing is drawn and the first update solves it.
    if (stage_done(current) && !draw_stage())
        return;
    show_stage();
}

void Item01_FindDifferent::update()
{
    write_status();
    BG_UI->sprite = BG[State[1]];

    solve_if(State[1] == stage_count, *Item, Complete_Obj, GetPolaroid);

    const float dt = world().delta_time();
    if (NextCD > 0.0f) {
        NextCD -= dt;
        GlitchCam->set_active(true);
        if (NextCD <= 0.0f) {
            NextMission();
            GlitchCam->set_active(false);
        }
    }
    if (LockTime > 0.0f) {
        LockTime -= dt;
        if (LockTime <= 0.0f) {
            State[2] = 0;
            LockObj->set_active(false);
        }
    }
}

void Item01_FindDifferent::RightCheck()
{
    // Taps once the stage is complete (during the transition) change nothing.
    if (State[0] >= Mission_Answer[current])
        return;
    ++State[0];
    if (State[0] == Mission_Answer[current])
        NextCD = transition_seconds;
}

void Item01_FindDifferent::ErrorCheck()
{
    ++State[2];
    if (State[2] >= wrong_taps_to_lock) {
        LockTime = lock_seconds;
        LockObj->set_active(true);
    }
}

void Item01_FindDifferent::NextMission()
{
    State[0] = 0;
    ++State[1];
    world().prefs().set_int(ProgressKeys::ItemStage(Item->ID, current), 1);
    MissionObj[current]->set_active(false);
    if (State[1] >= stage_count)
        return;
    if (!draw_stage()) {
        // The stage keys say every stage is done (they changed since start):
        // count them all, and the next update solves the puzzle.
        State[1] = stage_count;
        return;
    }
    show_stage();
}

bool Item01_FindDifferent::stage_done(int stage) const
{
    return world().prefs().get_int(ProgressKeys::ItemStage(Item->ID, stage), 0) == 1;
}

bool Item01_FindDifferent::draw_stage()
{
    // One uniform draw among the open stages: the same odds as drawing 0..4
    // until an open one comes up, but it ends whatever the keys say.
    std::array<int, stage_count> open{};
    int open_count = 0;
    for (int stage = 0; stage < stage_count; ++stage)
        if (!stage_done(stage))
            open[open_count++] = stage;
    if (open_count == 0)
        return false;
    current = open[world().random().range(0, open_count)];
    return true;
}

void Item01_FindDifferent::show_stage()
{
    MissionImage_UI->sprite = MissionImage[current];
    MissionObj[current]->set_active(true);
}

void Item01_FindDifferent::write_status()
{
    State_txt[0]->set_text(">點出與現實不同的地方 (" + std::to_string(State[0]) + "/"
        + std::to_string(Mission_Answer[current]) + ")_");
    State_txt[1]->set_text(">找到 " + std::to_string(State[1]) + "/5 處不同_");
    State_txt[2]->set_text(">錯誤 " + std::to_string(State[2]) + "/3 次_");
    // A remainder just below zero prints as 0.
    State_txt[3]->set_text(std::to_string(std::lround(LockTime)));
}

} // namespace pingxi
