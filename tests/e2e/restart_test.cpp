// A first run of the main area on the authored map scene, ended at a spread
// of moments (every change the player sees of the opening and both
// tutorials, and moments inside the AR searches and the USB puzzle) and
// started again on the same progress store: from every one of them the
// player can go on to both tutorials done and the cafe's mission offered.
#include "account/Account.h"
#include "app/scene_fixture.h"
#include "dialogue/ChatMessenger.h"
#include "dialogue/TitleContentText.h"
#include "map/Landmark.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/physics.h"
#include "platform/scene_loader.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "state/ProgressKeys.h"
#include "story/Tandro.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace pingxi {
namespace {

using testing::SceneHarness;
using testing::ShippedContent;

// The device's progress store, which outlives a run.
struct KeptKeys {
    std::map<std::string, int, std::less<>> ints;
    std::map<std::string, std::string, std::less<>> texts;
    bool operator==(const KeptKeys&) const = default;
};

class KeptStorage : public PrefStorage {
public:
    explicit KeptStorage(KeptKeys& kept) : kept_(kept) {}
    PrefValues load() override
    {
        return {{kept_.ints.begin(), kept_.ints.end()}, {kept_.texts.begin(), kept_.texts.end()}};
    }
    bool write(const PrefBatch& batch) override
    {
        for (const PrefInt& value : batch.ints)
            kept_.ints[std::string(value.key)] = value.value;
        for (const PrefText& value : batch.texts)
            kept_.texts[std::string(value.key)] = std::string(value.value);
        return true;
    }

private:
    KeptKeys& kept_;
};

// One run of the game on the map scene, and a player who wants to finish
// both tutorials: each move looks at what is on screen and does the next
// thing, as a player would, whatever state the run started in.
class GameRun {
public:
    explicit GameRun(KeptKeys& kept) : h(std::make_unique<KeptStorage>(kept))
    {
        ShippedContent& shipped = ShippedContent::get();
        context = {&scenes, shipped.art.get(), shipped.collection.get(), &*shipped.map, &shipped.projection};
        add_game_scenes(context);
        scenes.load("Map");
        for (const auto& [name, payload] : shipped.tables)
            h.tables().respond(QueryKind::get_table, name, payload);
        h.frame();
        log_in();
        std::vector<Tandro*> controllers;
        h.world().root(0).get_components_in_children(controllers, true);
        for (std::size_t i = 0; controllers.empty() && i < h.world().root_count(); ++i)
            h.world().root(i).get_components_in_children(controllers, true);
        tandro = controllers.front();
        std::vector<ChatMessenger*> chats;
        for (std::size_t i = 0; chats.empty() && i < h.world().root_count(); ++i)
            h.world().root(i).get_components_in_children(chats, true);
        chat = chats.front();
        for (int frame = 0; frame < 4 && !tandro->is_live(); ++frame)
            h.frame();
        h.frame();
    }

    // The account panel comes first in every run; the store accepts the
    // login and has no cloud save yet.
    void log_in()
    {
        std::vector<Account*> panels;
        for (std::size_t i = 0; panels.empty() && i < h.world().root_count(); ++i)
            h.world().root(i).get_components_in_children(panels, true);
        if (panels.empty())
            return;
        Account& account = *panels.front();
        account.帳號->text = "tester";
        account.密碼->text = "pw";
        account.登入Btn();
        h.tables().respond(QueryKind::login, "Account", R"({"name":"tester","accepted":true})");
        h.frame();
        h.tables().respond(QueryKind::get_objects, "AccountData", "[]");
        h.frame();
    }

    int key(std::string_view name) { return h.key(name); }
    bool shown(const std::string& name) { return object(name).active_in_hierarchy(); }

    // An object of the scene by name, shown or hidden, found once: a look
    // over the whole scene at every move would make the many runs slow.
    // None of those asked for is destroyed during a run.
    SceneObject& object(const std::string& name)
    {
        auto [slot, added] = objects_.try_emplace(name, nullptr);
        for (std::size_t i = 0; added && !slot->second && i < h.world().root_count(); ++i)
            slot->second = testing::find_below(h.world().root(i), name);
        return *slot->second;
    }

    bool tutorials_done()
    {
        return key(ProgressKeys::MissionTutorial1) == 2 && key(ProgressKeys::MissionTutorial2) == 2
            && !tandro->is_sequence_running("MissionTutorial2") && tandro->Landmark[2]->active_self();
    }

    // What the player sees of the story, to tell one moment from the next.
    std::string seen()
    {
        std::ostringstream out;
        for (auto name : {ProgressKeys::MissionTutorial1, ProgressKeys::MissionTutorial2, ProgressKeys::InMission1, ProgressKeys::NorTalking,
                 std::string_view(ProgressKeys::ChatMessengerRow)})
            out << key(name) << ' ';
        for (const char* name : {"ChatMessenger", "TitleChat", "ChatMessenger_ImagePreview", "Answer", "_AR", "Folder", "LeaveInvestigation"})
            out << shown(name);
        // The overlay is destroyed by the opening.
        out << (tandro->FirstOpen && tandro->FirstOpen->active_self());
        for (SceneObject* object : tandro->FeaturesButton)
            out << object->active_self();
        for (SceneObject* object : tandro->Landmark)
            out << object->active_self();
        out << tandro->TitleContent->object().get_component<Text>()->text().value_or("");
        return out.str();
    }

    // One move of the player, or a quarter of a second of looking on.
    void move()
    {
        if (chat->IsWaitingForNext && shown("Answer1"))
            return click("Answer1");
        if (shown("LeaveInvestigation"))
            return click("LeaveInvestigation");
        if (shown("_AR"))
            return investigate();
        if (shown("Folder"))
            return use_bag();
        if (!shown("ChatMessenger"))
            return use_map();
        look_on();
    }

    void click(const std::string& name)
    {
        object(name).get_component<Button>()->click();
        h.frame();
    }
    // Long frames keep the many runs quick; a search still counts a step a frame.
    void look_on() { h.run_for(0.25f, 0.25f); }

    // Taps where the map camera sees an object, through the ray cast.
    void tap_on_map(const SceneObject& object)
    {
        const Vec3 pixel = tandro->MapCamera->world_to_screen_point(object.transform().position());
        h.tap({pixel.x, pixel.y});
    }
    void walk_to(const SceneObject& landmark)
    {
        const Vec3 at = landmark.transform().position();
        tandro->PlayerTarget->set_position({at.x + 3.0f, tandro->PlayerTarget->position().y, at.z});
        h.frame();
    }
    std::string panel_text(int landmark)
    {
        return tandro->Landmark[static_cast<std::size_t>(landmark)]->get_component<pingxi::Landmark>()->Tag_txt->shown();
    }

    // Opens a landmark's panel, or, open, taps its start button.
    void tap_landmark(int index)
    {
        SceneObject& marker = *tandro->Landmark[static_cast<std::size_t>(index)];
        walk_to(marker);
        if (!marker.child(0).active_self())
            return tap_on_map(marker);
        tap_on_map(marker.child(0).child(0));
    }

private:
    void investigate()
    {
        for (const char* search : {"Tutorial1 controls", "Tutorial2 controls"}) {
            SceneObject* controls = &object(search);
            if (!controls->active_in_hierarchy())
                continue;
            for (const char* target : {"station_sign", "lantern_shop", "old_street_bench"}) {
                SceneObject* aim = controls->find_child(std::string("Aim ") + target);
                if (aim && aim->find_child("Caption")->get_component<Text>()->shown().starts_with("對準"))
                    return click(std::string("Aim ") + target);
            }
            return look_on();
        }
        click("ARBack");
    }

    void use_bag()
    {
        if (key(ProgressKeys::MissionTutorial2) != 1) {
            if (shown("File Item01_USB"))
                return click("FileBack");
            return click("FolderClose");
        }
        if (!shown("File Item01_USB"))
            return click("Entry Item01_USB");
        // The clips' turns that solve the connector, one tap a move.
        static constexpr int pattern[] = {1, 1, 3, 0, 3, 0, 1, 0, 1, 3, 0, 2, 2, 1, 2};
        for (int clip = 0; clip < 15; ++clip)
            if (usb_taps[clip] < pattern[clip]) {
                ++usb_taps[clip];
                click("Clip" + std::to_string(clip + 1));
                return look_on();
            }
        look_on();
    }

    void use_map()
    {
        const bool first_done = key(ProgressKeys::MissionTutorial1) == 2;
        const int next = !first_done ? 0 : key(ProgressKeys::MissionTutorial2) != 2 ? 1 : 2;
        if (next == 2)
            return look_on();
        const std::string mission(Tandro::missions[next]);
        if (tandro->is_sequence_running(mission)) {
            // The mission waits for its investigation once Nor stops talking.
            if (key(mission) == 1 && key(ProgressKeys::NorTalking) == 0 && shown("FeaturesButton1"))
                return click("FeaturesButton1");
            return look_on();
        }
        if (next == 0 && !tandro->Landmark[0]->active_self()) {
            if (shown("FeaturesButton0"))
                return click("FeaturesButton0");
            return look_on();
        }
        if (!tandro->Landmark[static_cast<std::size_t>(next)]->active_self() || panel_text(next) != "執行任務")
            return look_on();
        tap_landmark(next);
    }

public:
    SceneHarness h;
    SceneLoader& scenes = SceneLoader::install(h.world());
    SceneContext context;
    Tandro* tandro = nullptr;
    ChatMessenger* chat = nullptr;
    int usb_taps[15] = {};

private:
    std::map<std::string, SceneObject*> objects_;
};

constexpr int most_moves = 1500;

// The conversation as the progress store keeps it, row 1 first.
std::vector<std::string> stored_chat(const KeptKeys& kept)
{
    std::vector<std::string> rows;
    const auto count = kept.ints.find(ProgressKeys::ChatMessengerRow);
    for (int n = 1; count != kept.ints.end() && n <= count->second; ++n) {
        const auto row = kept.texts.find(ProgressKeys::ChatMessenger(n));
        rows.push_back(row == kept.texts.end() ? "<missing>" : row->second);
    }
    return rows;
}

// Plays on until both tutorials are done; the number of moves it took.
int play_to_the_end(GameRun& run)
{
    int moves = 0;
    while (!run.tutorials_done() && moves < most_moves) {
        run.move();
        ++moves;
    }
    return moves;
}

TEST(Restart, FromEveryMomentOfTheFirstRunThePlayerGoesOnToTheCafe)
{
    if (!ShippedContent::get().collection || !ShippedContent::get().map)
        GTEST_FAIL() << "the shipped content does not load: " << ShippedContent::get().error;

    // The moments: every move after which the player sees the story change,
    // and moves inside the searches and the puzzle, in a run that is not
    // ended. A run ended there leaves the progress store as it stands after
    // that move's last frame; the next run sees nothing else, so each store
    // is kept once.
    struct Moment {
        std::string seen;
        KeptKeys kept;
    };
    std::vector<Moment> moments;
    std::vector<std::string> whole_chat;
    {
        KeptKeys kept;
        GameRun run(kept);
        std::string before = run.seen();
        for (int moves = 1; !run.tutorials_done() && moves < most_moves; ++moves) {
            run.move();
            const std::string now = run.seen();
            const bool counting = run.shown("Tutorial1 count") || run.shown("Tutorial2 count") || run.shown("File Item01_USB");
            const bool stored_before = std::any_of(moments.begin(), moments.end(), [&](const Moment& m) { return m.kept == kept; });
            if ((now != before || (counting && moves % 5 == 0)) && !stored_before)
                moments.push_back({"move " + std::to_string(moves) + ", seeing " + now, kept});
            before = now;
        }
        ASSERT_TRUE(run.tutorials_done()) << "an unbroken first run finishes both tutorials";
        run.h.frame();
        whole_chat = stored_chat(kept);
    }
    ASSERT_GE(whole_chat.size(), 15u) << "the opening's and both tutorials' lines";
    ASSERT_GE(moments.size(), 20u) << "a store for each step of the opening and the tutorials";

    for (Moment& moment : moments) {
        SCOPED_TRACE("the run ended after " + moment.seen);
        const std::vector<std::string> stored_at_the_end = stored_chat(moment.kept);
        const auto tutorial2 = moment.kept.ints.find(ProgressKeys::MissionTutorial2);
        const bool talk_to_play = tutorial2 == moment.kept.ints.end() || tutorial2->second != 2;
        GameRun next(moment.kept);
        play_to_the_end(next);
        ASSERT_TRUE(next.tutorials_done());
        next.h.frame();
        // The conversation of the unbroken run, every line once: no stored
        // row lost, none repeated. A run ended after the second tutorial was
        // done does not play its last lines again.
        const std::vector<std::string> chat = stored_chat(moment.kept);
        ASSERT_GE(chat.size(), stored_at_the_end.size());
        EXPECT_TRUE(std::equal(stored_at_the_end.begin(), stored_at_the_end.end(), chat.begin())) << "no stored row lost";
        if (talk_to_play)
            EXPECT_EQ(chat, whole_chat);
        else
            EXPECT_TRUE(chat.size() <= whole_chat.size() && std::equal(chat.begin(), chat.end(), whole_chat.begin())) << "no row repeated";

        // The cafe's start button takes a tap: its panel offers the mission,
        // its collider is on, and the player under the label is in reach.
        next.tap_landmark(2);
        SceneObject& start = next.tandro->Landmark[2]->child(0).child(0);
        EXPECT_EQ(next.panel_text(2), "執行任務");
        EXPECT_TRUE(start.get_component<Collider>()->enabled());
        const Vec3 pixel = next.tandro->MapCamera->world_to_screen_point(start.transform().position());
        const auto hit = Physics::raycast(next.h.world(), next.tandro->MapCamera->screen_point_to_ray({pixel.x, pixel.y}));
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(&hit->collider->object(), &start);
        EXPECT_EQ(next.key(ProgressKeys::InMission1), 0);
    }
}

// Killed six times before the first tutorial is done, each run a little
// further on than the one before, the player still reads one conversation.
TEST(Restart, SixKillsBeforeTheFirstTutorialIsDoneStoreEveryLineOnce)
{
    if (!ShippedContent::get().collection || !ShippedContent::get().map)
        GTEST_FAIL() << "the shipped content does not load: " << ShippedContent::get().error;
    std::vector<std::string> whole_chat;
    {
        KeptKeys kept;
        GameRun run(kept);
        play_to_the_end(run);
        run.h.frame();
        whole_chat = stored_chat(kept);
    }

    KeptKeys kept;
    // Some runs end sooner than the one before: the talk played again then
    // stops earlier than the stored rows reach, and must not cut them.
    const int moves_before_the_kill[] = {3, 40, 12, 60, 25, 90};
    for (const int moves : moves_before_the_kill) {
        const std::vector<std::string> before = stored_chat(kept);
        {
            GameRun run(kept);
            for (int move = 0; move < moves && run.key(ProgressKeys::MissionTutorial1) != 2; ++move)
                run.move();
            ASSERT_NE(run.key(ProgressKeys::MissionTutorial1), 2) << "killed after " << moves << " moves, before the first tutorial is done";
        }
        const std::vector<std::string> after = stored_chat(kept);
        ASSERT_GE(after.size(), before.size()) << "a run killed after " << moves << " moves lost stored rows";
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << "killed after " << moves << " moves";
    }
    GameRun last(kept);
    play_to_the_end(last);
    ASSERT_TRUE(last.tutorials_done());
    last.h.frame();
    EXPECT_EQ(stored_chat(kept), whole_chat);
    EXPECT_EQ(std::count(whole_chat.begin(), whole_chat.end(), whole_chat.front()), 1) << "the welcome is said once";
}

// Killed in the opening just after its question was answered: the opening
// plays again, finds the reply where it stands and does not ask again, so
// the conversation holds one reply, followed by Nor's closing lines once.
TEST(Restart, TheOpeningPlayedAgainAfterItsAnswerDoesNotAskAgain)
{
    if (!ShippedContent::get().collection || !ShippedContent::get().map)
        GTEST_FAIL() << "the shipped content does not load: " << ShippedContent::get().error;
    KeptKeys kept;
    std::string reply;
    {
        GameRun run(kept);
        for (int move = 0; move < most_moves && !(run.chat->IsWaitingForNext && run.shown("Answer2")); ++move)
            run.move();
        ASSERT_TRUE(run.shown("Answer2"));
        reply = ">>" + run.chat->Answer_text[2]->text().value_or("");
        run.click("Answer2");
        run.h.frame();
    }
    ASSERT_EQ(stored_chat(kept).back(), reply);

    GameRun again(kept);
    bool asked = false;
    for (int move = 0; move < most_moves && !again.tandro->FeaturesButton[0]->active_self(); ++move) {
        asked = asked || again.shown("Answer");
        again.move();
    }
    ASSERT_TRUE(again.tandro->FeaturesButton[0]->active_self()) << "the opening came to its end";
    EXPECT_FALSE(asked) << "the question was asked again";
    const std::vector<std::string> chat = stored_chat(kept);
    EXPECT_EQ(std::count_if(chat.begin(), chat.end(), [](const std::string& row) { return row.starts_with(">>"); }), 1);
    ASSERT_EQ(chat.size(), 8u);
    EXPECT_EQ(chat[3], reply);
    EXPECT_EQ(again.chat->CurrentQption, 2);
}

// The cafe's talk, then a restart before its sign is lit, and the mission
// tried again: the talk is read once.
TEST(Restart, TheCafesTalkTriedAgainAfterARestartIsStoredOnce)
{
    if (!ShippedContent::get().collection || !ShippedContent::get().map)
        GTEST_FAIL() << "the shipped content does not load: " << ShippedContent::get().error;
    KeptKeys kept;
    const auto try_the_cafe = [&kept] {
        GameRun run(kept);
        play_to_the_end(run);
        if (!run.tutorials_done())
            return false;
        run.tap_landmark(2);
        run.tap_landmark(2);
        run.h.run_for(15.0f, 0.25f);
        return run.key(ProgressKeys::MissionRAvaCafe) == 1 && !run.tandro->is_sequence_running("MissionRAvaCafe");
    };
    ASSERT_TRUE(try_the_cafe()) << "the cafe's talk played to its end";
    const std::vector<std::string> once = stored_chat(kept);
    ASSERT_TRUE(try_the_cafe()) << "offered again after the restart, and played again";
    EXPECT_EQ(stored_chat(kept), once);
}

} // namespace
} // namespace pingxi
