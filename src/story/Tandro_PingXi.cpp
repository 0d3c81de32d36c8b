#include "story/Tandro_PingXi.h"

#include "account/AccountData.h"
#include "collection/Item.h"
#include "dialogue/ChatMessenger.h"
#include "dialogue/TitleContentText.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "state/LoadGoogle.h"
#include "state/ProgressKeys.h"
#include "story/StartButtonTap.h"

#include <algorithm>

namespace pingxi {

Tandro_PingXi::Tandro_PingXi()
{
    register_sequence(std::string(missions[0]), [this] { return MissionPingXi01(); });
    register_sequence(std::string(missions[1]), [this] { return MissionPingXi02(); });
    register_sequence(std::string(missions[2]), [this] { return MissionPingXi03(); });
    register_sequence(std::string(missions[3]), [this] { return MissionPingXi04(); });
    register_sequence(std::string(missions[4]), [this] { return MissionPingXi05(); });
    register_sequence(std::string(missions[5]), [this] { return MissionPingXi06(); });
    register_sequence(std::string(missions[6]), [this] { return MissionPingXi07(); });
    register_sequence(std::string(missions[7]), [this] { return MissionPingXi08(); });
    register_sequence("StoryEnd", [this] { return StoryEnd(); });
}

bool Tandro_PingXi::is_mission(std::string_view tag)
{
    return std::find(missions.begin(), missions.end(), tag) != missions.end();
}

void Tandro_PingXi::start()
{
    // No Pingxi sequence runs yet: whatever a killed run left in the running
    // flag would keep every landmark locked, on either path.
    PrefStore& prefs = world().prefs();
    prefs.set_int(ProgressKeys::NorTalking, 0);
    prefs.set_int(ProgressKeys::InMission2, 0);
    // The area's missions need the map, the investigation and the bag, which a
    // player who skipped the main area's tutorials has not been shown: a bag
    // closed before its puzzle is solved could not be opened again.
    for (SceneObject* button : FeaturesButton)
        button->set_active(true);
    if (!mission_done(1)) {
        start_sequence("Opening", Opening());
        return;
    }
    restore();
}

void Tandro_PingXi::restore()
{
    PrefStore& prefs = world().prefs();
    Landmark[0]->set_active(true);
    bool resumed = false;
    for (int n = 1; n <= mission_count; ++n) {
        const std::string_view mission = missions[static_cast<std::size_t>(n - 1)];
        const int state = key(mission);
        // Every finished mission's landmark is shown, also past a mission left
        // running, since the cloud can bring later missions done.
        if (state == 1 && !resumed) {
            resumed = true;
            prefs.set_int(ProgressKeys::InMission2, 1);
            start_sequence(mission);
        } else if (state == 2) {
            if (static_cast<std::size_t>(n) < Landmark.size())
                Landmark[static_cast<std::size_t>(n)]->set_active(true);
            if (n <= 3)
                ARContent[static_cast<std::size_t>(n)]->set_active(false);
        }
    }
    if (mission_done(mission_count) && key(ProgressKeys::PingXiStoryEnd) != 1 && !resumed)
        start_sequence("StoryEnd");
    // Mission 4's second item has no column in the cloud save and may have
    // been lost between the puzzle and the step that gives it.
    if (mission_done(4))
        give_item(6);
}

void Tandro_PingXi::update()
{
    count_walk();
    // Presses in the bag, the puzzles or the AR view are theirs, not the map's;
    // and only this area's start buttons: the main area's are its controller's.
    const auto tap = tap_on_start_button(
        world(), *MapCamera, MapView->active_in_hierarchy(), *PlayerTarget, &is_mission, ray, hit);
    if (!tap)
        return;
    if (!tap->in_reach) {
        say_out_of_reach(*TitleChat_Obj, *TitleContent, cell(2, 5), tap->distance);
        return;
    }
    // One conversation at a time; a main-area mission that only waits for the
    // player (the cafe's sign) does not keep this area's missions locked.
    PrefStore& prefs = world().prefs();
    if (prefs.get_int(ProgressKeys::InMission1, 0) != 0 && prefs.get_int(ProgressKeys::NorTalking, 0) != 0)
        return;
    prefs.set_int(ProgressKeys::InMission2, 1);
    start_tapped_mission(*this, *tap->button);
}

ScriptedSequence Tandro_PingXi::Opening()
{
    // Awaited only after ask() has put the question. Choice 1 then takes step 5's line from row 0,
    // another choice from row 1.
    auto answered = [this] { return !ChatMessenger->IsWaitingForNext; };

    /* 1 */ open_chat(); chat(0, 1);                                     co_await seconds(1.5f);
    /* 2 */ chat(0, 2);                                                  co_await seconds(1.0f);
    /* 3 */ ask(2);                                                   co_await until(answered);
    /* 4 */                                                              co_await seconds(0.5f);
    /* 5 */ chat(ChatMessenger->CurrentQption == 1 ? 0 : 1, 4);          co_await seconds(1.5f);
    /* 6 */ chat(0, 5);                                                  co_await seconds(1.5f);
    /* 7 */ chat(0, 6);                                                  co_await seconds(1.5f);
    /* 8 */ close_chat(); open_title(); title(2, 1); Landmark[0]->set_active(true);
}

void Tandro_PingXi::count_walk()
{
    // The walk lasts from the area's opening to the last mission's puzzle;
    // written every few seconds, so that a stopped run loses little of it.
    constexpr float save_every = 5.0f;
    if (mission_done(mission_count))
        return;
    walk_unsaved_ += world().delta_time();
    if (walk_unsaved_ < save_every)
        return;
    const int whole = static_cast<int>(walk_unsaved_);
    walk_unsaved_ -= static_cast<float>(whole);
    world().prefs().set_int(ProgressKeys::PingXiWalkSeconds, key(ProgressKeys::PingXiWalkSeconds) + whole);
}

ScriptedSequence Tandro_PingXi::StoryEnd()
{
    /* 1 */ open_chat(); chat(30, 1);                                    co_await seconds(2.0f);
    /* 2 */ chat(30, 2);                                                 co_await seconds(2.0f);
    /* 3 */ chat(30, 3);                                                 co_await seconds(2.0f);
    /* 4 */ chat(30, 4);                                                 co_await seconds(2.5f);
    /* 5 */ close_chat(); set_talking(true); open_title(); title(31, 1); co_await seconds(2.0f);
    /* 6 */ set_talking(false); title(31, 2);                            co_await seconds(2.0f);
    // The letter's sentence may still be unwritten (the mission is done at
    // the mailbox's first answer): the card waits for it, and says so. Its
    // photograph tells of it too, when the cloud brought the story finished
    // on another device.
    const std::string letter = ProgressKeys::ItemComplete(Item[5]->ID);
    auto sentence_in = [this, letter] { return key(letter) >= 2 || key(ProgressKeys::PolaroidPingXi(mission_count)) == 1; };
    auto written = [this, sentence_in] { return sentence_in() && bag_closed(); };
    if (!sentence_in()) {
        /* 7 */ open_title(); title(32, 1);
    }
    co_await until(written);
    /* 8 */ world().prefs().set_int(ProgressKeys::PingXiStoryEnd, 1);
            if (EndCard)
                EndCard->set_active(true);
}

// n counts from 1 and the list from 0: mission_done(4) reads missions[3]. An n outside 1 to 8
// would index past the list.
bool Tandro_PingXi::mission_done(int n) const { return key(missions[static_cast<std::size_t>(n - 1)]) == 2; }

void Tandro_PingXi::open_chat()
{
    set_talking(true);
    ChatMessenger_obj->set_active(true);
}

void Tandro_PingXi::close_chat()
{
    set_talking(false);
    ChatMessenger_obj->set_active(false);
}

void Tandro_PingXi::chat(int row, int column) { ChatMessenger->NewMessenger(cell(row, column), ChatMessenger::nor_line); }

void Tandro_PingXi::plain_chat(int row, int column) { ChatMessenger->NewMessenger(cell(row, column), ChatMessenger::plain_line); }

void Tandro_PingXi::open_title() { TitleChat_Obj->set_active(true); }

void Tandro_PingXi::title(int row, int column) { TitleContent->TitleText(cell(row, column)); }

void Tandro_PingXi::ask(int question) { ChatMessenger->PrepareToAnswer(question); }

// Giving an item again only rewrites the same values, so restore() can repeat mission 4's gift. A
// missing or null element is logged and skipped, and the calling sequence goes on.
void Tandro_PingXi::give_item(std::size_t k)
{
    pingxi::Item* item = k < Item.size() ? Item[k] : nullptr;
    if (!item) {
        world().log().error("Tandro_PingXi has no item " + std::to_string(k) + " to give; the scene lacks it");
        return;
    }
    item->Get = true;
    world().prefs().set_int(ProgressKeys::ItemGot(item->ID), 1);
}

void Tandro_PingXi::open_bag() { Folder->set_active(true); }

bool Tandro_PingXi::bag_closed() const { return !Folder->active_self(); }

// The missions call this last, with their key already 2; only the running flag is cleared here,
// before the upload. An index past the list shows no landmark.
void Tandro_PingXi::finish(std::size_t landmark)
{
    if (landmark < Landmark.size())
        Landmark[landmark]->set_active(true);
    world().prefs().set_int(ProgressKeys::InMission2, 0);
    upload();
}

void Tandro_PingXi::upload()
{
    if (AccountData)
        AccountData->UpdateAccountSaveData();
}

void Tandro_PingXi::set_talking(bool talking) { world().prefs().set_int(ProgressKeys::NorTalking, talking ? 1 : 0); }

std::optional<std::string> Tandro_PingXi::cell(int row, int column) const
{
    return LoadGoogle->Read(LoadGoogle::NorTalkPingXiTable, row, column);
}

// A key not yet written reads as 0, the same as a mission not begun.
int Tandro_PingXi::key(std::string_view name) const { return world().prefs().get_int(name, 0); }

} // namespace pingxi
