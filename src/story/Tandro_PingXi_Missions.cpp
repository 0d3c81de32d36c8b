// The eight Pingxi missions, each as its step table: one step a line, its
// wait at the line's end. Missions 2, 3, 5, 6 and 7 share one shape and are
// given by their parameters.
#include "story/Tandro_PingXi.h"

#include "collection/Item.h"
#include "dialogue/ChatMessenger.h"
#include "platform/animator.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "state/ProgressKeys.h"

namespace pingxi {

// The pattern is held by reference across every wait, so it must outlive the whole sequence;
// callers therefore pass a static one. The sequence keeps no record of its step: a mission left
// running is started by restore() from its first line, while one already at 2 is not replayed and
// only gets its landmark back.
ScriptedSequence Tandro_PingXi::common_mission(const Pattern& p)
{
    const std::string mission = ProgressKeys::MissionPingXi(p.mission);
    // Both halves matter: the key turns 2 when the puzzle is solved, yet the closing lines must
    // not start while the bag is still open. The key's name is copied into the lambda.
    auto solved_and_closed = [this, mission] { return key(mission) == 2 && bag_closed(); };

    /* intro */ open_chat();
    // Table columns count from 1, so the entry at index 0 reads column 1; the eight entries of
    // mission 2 read row 9, columns 1 to 8.
    for (std::size_t i = 0; i < p.intro.size(); ++i) {
        const int column = static_cast<int>(i) + 1;
        if (p.intro[i].kind == Line::chat)
            chat(p.intro_row, column);
        else
            plain_chat(p.intro_row, column);
        co_await seconds(p.intro[i].wait);
    }
    /* work */ close_chat();
    // The check has to precede the cast, since -1 as an unsigned index would lie beyond any list.
    // Without an item the bag is left as it is, and the wait below then depends on the mission key
    // unless the player opens the bag.
    if (p.item != no_item) {
        give_item(static_cast<std::size_t>(p.item));
        open_bag();
    }
    co_await until(solved_and_closed);
    // Saved as soon as the mission is done, not only after the closing lines.
    /* outro */ upload(); set_talking(true); open_title();
    for (std::size_t i = 0; i < p.outro.size(); ++i) {
        // The talking flag, raised again after close_chat() cleared it, drops as the last line
        // appears and not after its wait. With four lines that is at i = 3. An empty outro would
        // leave the flag set, so each pattern needs at least one closing line.
        if (i + 1 == p.outro.size())
            set_talking(false);
        title(p.outro_row, static_cast<int>(i) + 1);
        co_await seconds(p.outro[i]);
    }
    /* end */ finish(static_cast<std::size_t>(p.landmark));
}

// Runs in two stages with separate keys: the puzzle in the bag completes item 0, and only the
// later search brings the mission key to 2. Item must already hold element 0, because its ID is
// read before give_item() could report it absent.
ScriptedSequence Tandro_PingXi::MissionPingXi01()
{
    const std::string found = ProgressKeys::ItemComplete(Item[0]->ID);
    auto puzzle_solved_and_closed = [this, found] { return key(found) == 1 && bag_closed(); };
    auto answered = [this] { return !ChatMessenger->IsWaitingForNext; };
    auto searched = [this] { return mission_done(1); };
    auto closed = [this] { return bag_closed(); };

    /* 1 */ open_chat(); chat(4, 1);                                     co_await seconds(1.0f);
    /* 2 */ chat(4, 2);                                                  co_await seconds(1.0f);
    /* 3 */ plain_chat(4, 3);                                            co_await seconds(1.5f);
    /* 4 */ plain_chat(4, 4);                                            co_await seconds(1.5f);
    /* 5 */ plain_chat(4, 5);                                            co_await seconds(1.5f);
    /* 6 */ plain_chat(4, 6);                                            co_await seconds(1.0f);
    /* 7 */ ask(3);                                                      co_await until(answered);
    // Each answer hears its own reply (row 5).
    /* 8 */ chat(5, ChatMessenger->CurrentQption);                        co_await seconds(2.0f);
    /* 9 */ close_chat(); give_item(0); open_bag();                      co_await until(puzzle_solved_and_closed);
    // The button is shown too: a player who has not met it in the main area
    // would have no way to the search.
    /* 10 */ FeaturesButton[2]->set_active(true);
             // The Animator is optional; a button without one is still shown, just not animated.
             if (auto* pulse = FeaturesButton[2]->get_component<Animator>()) pulse->set_enabled(true);
                                                                         // The search may end with the bag open, so the chat
                                                                         // opens first and its lines wait for the bag to
                                                                         // close.
                                                                         co_await until(searched);
    /* 11 */ open_chat();                                                co_await until(closed);
    /* 12 */ upload(); chat(7, 1);                                       co_await seconds(1.0f);
    /* 13 */ chat(7, 2);                                                 co_await seconds(1.0f);
    /* 14 */ chat(7, 3);                                                 co_await seconds(3.0f);
    /* 15 */ close_chat(); open_title(); title(8, 1); finish(1);
}

// Returns the shared sequence without awaiting anything itself, so this function is over long
// before the mission is; a local pattern that was not static would be gone by the first resumed
// step.
ScriptedSequence Tandro_PingXi::MissionPingXi02()
{
    static const Pattern mission{.mission = 2,
        .intro_row = 9, .intro = {{Line::chat, 1.0f}, {Line::chat, 1.0f}, {Line::chat, 2.0f}, {Line::chat, 1.0f},
            {Line::chat, 1.0f}, {Line::chat, 2.0f}, {Line::chat, 2.0f}, {Line::chat, 2.5f}},
        .item = no_item,
        .outro_row = 10, .outro = {1.5f, 1.5f, 1.5f, 1.5f},
        .landmark = 2};
    return common_mission(mission);
}

ScriptedSequence Tandro_PingXi::MissionPingXi03()
{
    // Landmark 3 is the element for mission 4, as the list counts from 0; the number equals the
    // mission just finished.
    static const Pattern mission{.mission = 3,
        .intro_row = 11, .intro = {{Line::chat, 2.0f}, {Line::chat, 2.0f}, {Line::chat, 2.0f}, {Line::chat, 2.0f},
            {Line::chat, 2.0f}, {Line::chat, 2.0f}},
        .item = no_item,
        .outro_row = 12, .outro = {1.5f, 1.5f, 1.5f, 1.5f, 1.5f},
        .landmark = 3};
    return common_mission(mission);
}

// Written out in full because its outro asks a question and gives a second item, which the shared
// pattern cannot express. The mission key is already 2 when the outro starts, so a run stopped
// there does not replay it; restore() then gives item 6 again and shows the landmark.
ScriptedSequence Tandro_PingXi::MissionPingXi04()
{
    auto solved_and_closed = [this] { return mission_done(4) && bag_closed(); };
    // CurrentQption is read only after this holds, so the branch below sees the answer to question
    // 4.
    auto answered = [this] { return !ChatMessenger->IsWaitingForNext; };

    /* 1 */ open_chat(); chat(13, 1);                                    co_await seconds(1.0f);
    /* 2 */ chat(13, 2);                                                 co_await seconds(2.0f);
    /* 3 */ chat(13, 3);                                                 co_await seconds(2.0f);
    /* 4 */ chat(13, 4);                                                 co_await seconds(2.0f);
    /* 5 */ chat(13, 5);                                                 co_await seconds(2.0f);
    /* 6 */ close_chat(); give_item(1); open_bag();                      co_await until(solved_and_closed);
    /* 7 */ upload(); open_chat(); chat(14, 1);                          co_await seconds(1.0f);
    /* 8 */ chat(14, 2);                                                 co_await seconds(2.0f);
    /* 9 */ ask(4);                                                      co_await until(answered);
    /* 10 */                                                             co_await seconds(0.5f);
    /* 11 */ if (ChatMessenger->CurrentQption == 1) {
                // Answer 1 hears two lines, columns 4 and 5 of row 14, with 5 s of waits; any
                // other answer hears one line from row 15 with 3 s. Both paths meet again at
                // column 6 of row 14.
                chat(14, 4);                                             co_await seconds(2.0f);
    /* 12 */    chat(14, 5);                                             co_await seconds(3.0f);
             } else {
                chat(15, 4);                                             co_await seconds(3.0f);
             }
    /* 13 */ chat(14, 6);                                                co_await seconds(2.0f);
    /* 14 */ chat(14, 7);                                                co_await seconds(2.0f);
    /* 15 */ give_item(6); ChatMessenger_obj->set_active(false); open_title(); title(16, 1);
                                                                         // The chat was hidden directly, not through
                                                                         // close_chat(), so the talking flag stays set
                                                                         // through the first three title lines and is cleared
                                                                         // with the fourth.
                                                                         co_await seconds(2.5f);
    /* 16 */ title(16, 2);                                               co_await seconds(2.5f);
    /* 17 */ title(16, 3);                                               co_await seconds(2.5f);
    /* 18 */ set_talking(false); title(16, 4);                           co_await seconds(2.5f);
    /* 19 */ finish(4);
}

ScriptedSequence Tandro_PingXi::MissionPingXi05()
{
    // Giving item 2 also opens the bag, so the player must close it, as well as solve the puzzle,
    // before row 18 is shown.
    static const Pattern mission{.mission = 5,
        .intro_row = 17, .intro = {{Line::chat, 2.0f}, {Line::chat, 2.0f}, {Line::chat, 2.0f}, {Line::chat, 2.0f},
            {Line::chat, 2.0f}, {Line::chat, 2.0f}},
        .item = 2,
        .outro_row = 18, .outro = {1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f},
        .landmark = 5};
    return common_mission(mission);
}

ScriptedSequence Tandro_PingXi::MissionPingXi06()
{
    // Seven intro lines of 2 s keep the chat open for 14 s before item 3 is given.
    static const Pattern mission{.mission = 6,
        .intro_row = 19, .intro = {{Line::chat, 2.0f}, {Line::chat, 2.0f}, {Line::chat, 2.0f}, {Line::chat, 2.0f},
            {Line::chat, 2.0f}, {Line::chat, 2.0f}, {Line::chat, 2.0f}},
        .item = 3,
        .outro_row = 20, .outro = {2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f},
        .landmark = 6};
    return common_mission(mission);
}

ScriptedSequence Tandro_PingXi::MissionPingXi07()
{
    // The line kind changes with the fifth entry: columns 1 to 4 go out as chat lines, 5 to 7 as
    // plain ones. Landmark 7 is the one for mission 8.
    static const Pattern mission{.mission = 7,
        .intro_row = 21, .intro = {{Line::chat, 2.0f}, {Line::chat, 2.0f}, {Line::chat, 2.0f}, {Line::chat, 2.0f},
            {Line::plain, 2.0f}, {Line::plain, 2.0f}, {Line::plain, 2.0f}},
        .item = 4,
        .outro_row = 22, .outro = {1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f},
        .landmark = 7};
    return common_mission(mission);
}

// Ends without finish(), clearing the running flag and uploading by itself, and then starts the
// farewell by its registered name. If the run stops before the end card, restore() finds mission 8
// done and PingXiStoryEnd not yet 1, and starts the farewell again. Item 5, given here, is the one
// whose completion StoryEnd() waits for.
ScriptedSequence Tandro_PingXi::MissionPingXi08()
{
    auto solved_and_closed = [this] { return mission_done(8) && bag_closed(); };

    /* 1 */ open_chat(); chat(23, 1);                                    co_await seconds(2.0f);
    /* 2 */ chat(23, 2);                                                 co_await seconds(2.0f);
    /* 3 */ chat(23, 3);                                                 co_await seconds(2.0f);
    /* 4 */ plain_chat(23, 4);                                           co_await seconds(2.0f);
    /* 5 */ plain_chat(23, 5);                                           co_await seconds(2.0f);
    /* 6 */ plain_chat(23, 6);                                           co_await seconds(2.0f);
    /* 7 */ close_chat(); give_item(5); open_bag();                      co_await until(solved_and_closed);
    /* 8 */ upload(); open_chat(); chat(24, 1);                          co_await seconds(2.0f);
    /* 9 */ chat(24, 2);                                                 co_await seconds(2.0f);
    /* 10 */ chat(24, 3);                                                co_await seconds(2.0f);
    /* 11 */ chat(24, 4);                                                co_await seconds(2.0f);
    // The last mission leaves no mission running: the flag goes with it.
    /* 12 */ close_chat(); world().prefs().set_int(ProgressKeys::InMission2, 0); upload();
    /* end */ start_sequence("StoryEnd");
}

} // namespace pingxi
