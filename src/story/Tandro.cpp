/*
 * Runs the main area's story: an opening talk, two tutorials and the cafe mission. start restores
 * the screen from the stored progress or plays Opening; update turns presses on landmark buttons
 * into running sequences. The sequences are coroutines that talk, wait and unlock the next
 * landmark or button, while FirstInvestigationBack and FolderBack write the progress values that
 * two of them wait for. Progress keys go from 0 to 1 when a mission starts and to 2 when it is
 * done.
 */
#include "story/Tandro.h"

#include "dialogue/ChatMessenger.h"
#include "dialogue/TitleContentText.h"
#include "map/CameraRepos.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/ui/image.h"
#include "platform/world.h"
#include "state/LoadGoogle.h"
#include "state/ProgressKeys.h"
#include "story/StartButtonTap.h"

#include <algorithm>
#include <iterator>

namespace pingxi {

Tandro::Tandro()
{
    // A mission's start button carries the sequence's name as its tag.
    register_sequence("MissionTutorial1", [this] { return MissionTutorial1(); });
    // update checks has_sequence before it starts a mission, so a mission without an entry here
    // cannot be started by a tap.
    register_sequence("MissionTutorial2", [this] { return MissionTutorial2(); });
    register_sequence("MissionRAvaCafe", [this] { return MissionRAvaCafe(); });
}

void Tandro::start()
{
    PrefStore& prefs = world().prefs();
    // No sequence runs yet: whatever a run that ended mid-talk or mid-mission
    // left set is stale, and would lock the guide button or the landmarks.
    prefs.set_int(ProgressKeys::InMission1, 0);
    prefs.set_int(ProgressKeys::NorTalking, 0);
    for (std::string_view mission : missions)
        if (prefs.get_int(mission, 0) == 1)
            prefs.set_int(mission, 0);

    // Read after the reset above, so a tutorial that was broken off counts as not done and can be
    // played again from its landmark.
    const bool first_done = prefs.get_int(ProgressKeys::MissionTutorial1, 0) == 2;
    const bool second_done = prefs.get_int(ProgressKeys::MissionTutorial2, 0) == 2;
    if (first_done) {
        if (second_done) {
            TitleChat_Obj->set_active(true);
            say_in_title(1, 1);
            Landmark[2]->set_active(true);
        } else {
            // The second tutorial is still to play.
            Landmark[0]->set_active(true);
        }
        Landmark[1]->set_active(true);
        // The map, the investigation and the album come with the first
        // tutorial; the bag with the second.
        for (std::size_t i = 0; i < FeaturesButton.size(); ++i)
            FeaturesButton[i]->set_active(i < 3 || second_done);
        return;
    }

    // AreaCheck asks for a running sequence by this very name and keeps the Pingxi area waiting
    // until the opening has ended.
    start_sequence("Opening", Opening());
    for (std::size_t i = 0; i < FeaturesButton.size(); ++i) {
        FeaturesButton[i]->set_active(false);
        if (i >= 1) {
            if (auto* animation = FeaturesButton[i]->get_component<Animator>())
                animation->set_enabled(true);
        }
    }
}

void Tandro::update()
{
    // Only presses on the map view: not while the investigation has it hidden.
    const auto tap = tap_on_start_button(
        world(), *MapCamera, MapCamera->object().active_in_hierarchy(), *PlayerTarget, &is_own_mission, ray, hit);
    if (!tap)
        return;
    // From here on the press is known to be on one of this area's own buttons.
    SceneObject& button = *tap->button;
    if (!tap->in_reach) {
        // The class name is written in full because the member LoadGoogle hides it inside this
        // class.
        say_out_of_reach(*TitleChat_Obj, *TitleContent, LoadGoogle->Read(pingxi::LoadGoogle::NorTalkTable, 2, 1), tap->distance);
        return;
    }
    // A mission with no sequence yet would show "任務中" with nothing running.
    if (!has_sequence(button.tag())) {
        world().log().warning("the start button " + button.tag() + " has no sequence on " + object().name() + "; the tap starts nothing");
        return;
    }
    // A second press during the sequence changes neither the flag nor the progress key.
    if (is_sequence_running(button.tag()))
        return;
    // AreaCheck treats the main area as busy only while this flag and NorTalking are both set.
    world().prefs().set_int(ProgressKeys::InMission1, 1);
    start_tapped_mission(*this, button);
}

// Compares whole names. It is handed to tap_on_start_button as a plain function pointer, so it
// cannot use any state of the object.
bool Tandro::is_own_mission(std::string_view tag)
{
    return std::find(std::begin(missions), std::end(missions), tag) != std::end(missions);
}

// Brings up the first landmark, whose button starts a mission. The landmark's own visibility
// serves as the memory: once it is shown, further calls do nothing and the line is not said again.
void Tandro::FirstMap()
{
    if (Landmark[0]->active_self() || !enabled())
        return;
    Landmark[0]->set_active(true);
    say_in_title(5, 2);
}

// Completes the first tutorial. MissionTutorial1 polls this key after its chat, so writing 2 here
// is what lets its closing lines begin.
void Tandro::FirstInvestigationBack()
{
    PrefStore& prefs = world().prefs();
    if (prefs.get_int(ProgressKeys::MissionTutorial1, 0) == 2 || !enabled())
        return;
    prefs.set_int(ProgressKeys::InMission1, 0);
    prefs.set_int(ProgressKeys::MissionTutorial1, 2);
}

void Tandro::FolderBack()
{
    PrefStore& prefs = world().prefs();
    // Only while the second tutorial runs: closing the bag before it starts
    // would complete it unplayed, and its last steps would never show the
    // cafe's landmark.
    if (prefs.get_int(ProgressKeys::MissionTutorial2, 0) != 1 || !enabled())
        return;
    // The 2 written below ends the wait in MissionTutorial2, which then plays its closing talk.
    prefs.set_int(ProgressKeys::InMission1, 0);
    prefs.set_int(ProgressKeys::MissionTutorial2, 2);
}

// Plays when the first tutorial is not done. It greets the player, shows the FirstOpen object for
// seven seconds, asks a question and ends by showing the first feature button.
ScriptedSequence Tandro::Opening()
{
    // The lambda lives in the coroutine's frame, so it stays valid through the wait that calls it.
    auto answered = [this] { return !ChatMessenger->IsWaitingForNext; };

    /* 1 */ set_talking(true); ChatMessenger_obj->set_active(true); chat(1, 1);
    co_await seconds(1.5f);
    /* 2 */ chat(1, 2); FirstOpen->set_active(true); world().device().vibrate();
    // The pointer is cleared along with the object, so nothing later can reach the destroyed one
    // through it.
    co_await seconds(7.0f);
    /* 3 */ world().destroy(*FirstOpen); FirstOpen = nullptr; ChatMessenger_obj->set_active(true);
    co_await seconds(0.1f);
    /* 4 */ chat(3, 1); ChatMessenger->PrepareToAnswer(0);
    // This wait has no time limit: the talk stands still until the player has answered.
    co_await until(answered);
    /* 5 */ co_await seconds(0.5f);
    /* 6 */ chat(3, 2); co_await seconds(1.5f);
    /* 7 */ chat(3, 3); co_await seconds(1.5f);
    /* 8 */ chat(3, 4); co_await seconds(1.5f);
    /* 9 */ chat(3, 5); co_await seconds(1.5f);
    /* 10 */ set_talking(false); ChatMessenger_obj->set_active(false); TitleChat_Obj->set_active(true);
    say_in_title(5, 1); FeaturesButton[0]->set_active(true);
}

// Talks the player through a photograph and a question, shows the second feature button, then
// waits for the investigation. Its closing lines bring up the landmark at index 1.
ScriptedSequence Tandro::MissionTutorial1()
{
    auto answered = [this] { return !ChatMessenger->IsWaitingForNext; };
    auto investigated = [this] { return world().prefs().get_int(ProgressKeys::MissionTutorial1, 0) == 2; };

    /* 1 */ set_talking(true); ChatMessenger_obj->set_active(true); chat(6, 1);
    co_await seconds(1.5f);
    /* 2 */ chat(6, 2); co_await seconds(1.5f);
    /* 3 */ ChatMessenger_ImagePreview_obj->set_active(true); ChatMessenger_ImagePreview->sprite = Clue_Sprite[1];
    co_await seconds(3.5f);
    // The question is about the photograph: it stays up until it is answered,
    // and each answer hears its own reply (row 7).
    /* 4 */ chat(6, 3); ChatMessenger->PrepareToAnswer(1);
    // The chosen option is used as the column of row 7, so option 2 is answered with cell (7, 2).
    co_await until(answered);
    /* 5 */ ChatMessenger_ImagePreview_obj->set_active(false); chat(7, ChatMessenger->CurrentQption); co_await seconds(1.0f);
    /* 6 */ chat(6, 4); co_await seconds(1.5f);
    /* 7 */ chat(6, 5); co_await seconds(1.5f);
    /* 8 */ chat(6, 6); co_await seconds(1.5f);
    /* 9 */ chat(6, 7); co_await seconds(1.5f);
    /* 10 */ set_talking(false); ChatMessenger_obj->set_active(false); FeaturesButton[1]->set_active(true);
    // Talking is switched off before this open-ended wait; left on, it would keep AreaCheck from
    // starting the Pingxi area for as long as the player takes.
    co_await until(investigated);
    /* 11 */ set_talking(true); TitleChat_Obj->set_active(true); say_in_title(8, 1);
    co_await seconds(1.5f);
    /* 12 */ say_in_title(8, 2); Landmark[1]->set_active(true); co_await seconds(1.5f);
    /* 13 */ say_in_title(8, 3); co_await seconds(1.5f);
    /* 14 */ say_in_title(8, 4); co_await seconds(3.0f);
    /* 15 */ set_talking(false); TitleChat_Obj->set_active(false);
}

// Gives the task in the chat, waits until the mission's key reads 2, and then leads on to the
// landmark at index 2.
ScriptedSequence Tandro::MissionTutorial2()
{
    auto searched = [this] { return world().prefs().get_int(ProgressKeys::MissionTutorial2, 0) == 2; };

    /* 1 */ set_talking(true); ChatMessenger_obj->set_active(true); chat(9, 1);
    co_await seconds(1.5f);
    /* 2 */ chat(9, 2); co_await seconds(1.5f);
    /* 3 */ chat(9, 3); co_await seconds(1.5f);
    /* 4 */ chat(9, 4); co_await seconds(3.0f);
    /* 5 */ set_talking(false); ChatMessenger_obj->set_active(false);
    // FolderBack is one way to reach 2, the puzzle another; the wait looks only at the stored
    // value, so either will do.
    co_await until(searched);
    // Solved in the USB puzzle, the mission did not clear the running flag.
    /* 6 */ world().prefs().set_int(ProgressKeys::InMission1, 0);
    set_talking(true); ChatMessenger_obj->set_active(true); chat(10, 1);
    co_await seconds(1.5f);
    /* 7 */ chat(10, 2); co_await seconds(3.0f);
    /* 8 */ ChatMessenger_obj->set_active(false); TitleChat_Obj->set_active(true); say_in_title(10, 3);
    co_await seconds(1.5f);
    /* 9 */ say_in_title(10, 4); co_await seconds(1.5f);
    /* 10 */ say_in_title(10, 5); set_talking(false); co_await seconds(1.5f);
    /* 11 */ if (auto* repos = MapCamera->object().get_component<CameraRepos>()) repos->ChangeState();
    // Outside the check above, so the landmark appears even when the camera has no CameraRepos. In
    // later sessions start shows it again from the stored progress.
    Landmark[2]->set_active(true);
}

// A chat that waits for nothing: the cafe's sign completes the mission.
ScriptedSequence Tandro::MissionRAvaCafe()
{
    /* 1 */ set_talking(true); ChatMessenger_obj->set_active(true); chat(11, 1);
    // The chat takes 9.5 seconds in all. Steps 3 to 6 are sent as plain lines, not as the guide's,
    // and name no table: Read then takes the main area's whenever that controller is on, even if
    // the Pingxi one is on too.
    co_await seconds(1.5f);
    /* 2 */ chat(11, 2); co_await seconds(1.5f);
    /* 3 */ ChatMessenger->NewMessenger(LoadGoogle->Read(11, 3), ChatMessenger::plain_line); co_await seconds(0.5f);
    /* 4 */ ChatMessenger->NewMessenger(LoadGoogle->Read(11, 4), ChatMessenger::plain_line); co_await seconds(0.5f);
    /* 5 */ ChatMessenger->NewMessenger(LoadGoogle->Read(11, 5), ChatMessenger::plain_line); co_await seconds(0.5f);
    /* 6 */ ChatMessenger->NewMessenger(LoadGoogle->Read(11, 6), ChatMessenger::plain_line); co_await seconds(1.5f);
    /* 7 */ chat(11, 7); co_await seconds(1.0f);
    /* 8 */ chat(11, 8); co_await seconds(1.0f);
    /* 9 */ chat(11, 9); co_await seconds(1.5f);
    /* 10 */ set_talking(false); ChatMessenger_obj->set_active(false);
}

// Names the main table outright, so the line does not depend on which area controllers are
// enabled.
void Tandro::say_in_title(int row, int column)
{
    TitleContent->TitleText(LoadGoogle->Read(pingxi::LoadGoogle::NorTalkTable, row, column));
}

void Tandro::chat(int row, int column)
{
    ChatMessenger->NewMessenger(LoadGoogle->Read(pingxi::LoadGoogle::NorTalkTable, row, column), ChatMessenger::nor_line);
}

// Sequences must pair each true with a later false: a flag left at 1 while InMission1 is set would
// hold back the Pingxi area.
void Tandro::set_talking(bool talking)
{
    world().prefs().set_int(ProgressKeys::NorTalking, talking ? 1 : 0);
}

} // namespace pingxi
