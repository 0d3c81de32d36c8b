// The map scene as the program builds it from the shipped content: every
// component finds what it needs, the landmarks stand where the controller and
// the player expect them, and the main-area controller waits for the tables.
#include "app/art/ArtBook.h"
#include "app/scene_fixture.h"
#include "ar/ARCameraTracked.h"
#include "collection/BagInventory.h"
#include "collection/ItemUI.h"
#include "collection/PolaroidPreviewTrans.h"
#include "collection/PolaroidState.h"
#include "dialogue/ChatMessenger.h"
#include "dialogue/NorSwitch.h"
#include "dialogue/TextContent.h"
#include "dialogue/TitleContentText.h"
#include "map/CameraHandle.h"
#include "map/CameraRepos.h"
#include "map/Landmark.h"
#include "platform/animator.h"
#include "platform/ar/simulated_tracker.h"
#include "platform/collider.h"
#include "platform/pref_store.h"
#include "platform/ui/image.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "puzzles/Item01_FindDifferent.h"
#include "state/ProgressKeys.h"
#include "puzzles/Item01_USB.h"
#include "puzzles/Item02_WaterPipe.h"
#include "puzzles/Item02_WaterPipeConnect.h"
#include "puzzles/Item03_SkyLightText.h"
#include "puzzles/Item04_CafeBuilding.h"
#include "puzzles/Item04_CamCheck.h"
#include "story/AR_DetectMission.h"
#include "story/AreaCheck.h"
#include "story/FirstSearchHint.h"
#include "story/Mission1_Complete.h"
#include "story/MissionReach.h"
#include "story/TandroGate.h"
#include "story/Tandro_PingXi.h"
#include "story/Tandro.h"
#include "story/Tutorial1.h"
#include "story/Tutorial2.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pingxi {
namespace {

using testing::SceneFixture;

// Tests the elements from index `from` to the end for null. With `from` 1 on a list of four,
// elements 1 to 3 are tested and element 0 may be null. `from` is clamped to the list's size, so a
// short or empty list leaves an empty range and the result is true. Callers that need a certain
// length must therefore check the size as well.
template <class T>
bool all_set(const std::vector<T*>& list, std::size_t from = 0)
{
    return std::all_of(list.begin() + static_cast<std::ptrdiff_t>(std::min(from, list.size())), list.end(),
        [](const T* element) { return element != nullptr; });
}

// The constructor loads the scene, so a test body starts with the map already built. Logging in
// and answering the tables are left to the body, because several tests depend on the state before
// the tables arrive.
class MapScene : public SceneFixture {
protected:
    MapScene() { scenes.load("Map"); }

    // Takes the first controller found. The scene must hold at least one, since `front()` on an
    // empty list is undefined.
    Tandro& tandro() const { return *all<Tandro>().front(); }
};

// Each component of kind T, at least `least` of them, fills what `rule` asks.
template <class T, class Rule>
void expect_each(const std::vector<T*>& found, std::size_t least, Rule rule)
{
    // The loop below passes without checking anything when the list is empty, so this count is
    // what catches a component absent from the scene. It is an EXPECT, so the components that were
    // found are still checked.
    EXPECT_GE(found.size(), least) << typeid(T).name();
    for (T* component : found)
        EXPECT_TRUE(rule(*component)) << typeid(T).name() << " on " << component->object().name();
}

// The rules below lean on the short circuit of `&&`: a pointer or a size is tested before anything
// is read through it. Keep that order when adding a field, or an incomplete scene crashes the test
// instead of failing it.
TEST_F(MapScene, EveryComponentHasTheReferencesItNeeds)
{
    const Tandro& t = tandro();
    EXPECT_TRUE(t.LoadGoogle && t.TitleChat_Obj && t.TitleContent && t.ChatMessenger_obj && t.ChatMessenger
        && t.ChatMessenger_ImagePreview_obj && t.ChatMessenger_ImagePreview && t.FirstOpen && t.MapCamera && t.PlayerTarget);
    // The size checks are ASSERTs because the lines after them index into the lists or dereference
    // their elements; an EXPECT would carry on and read out of bounds. Element 0 of `Clue_Sprite`
    // is not looked at.
    ASSERT_GE(t.Clue_Sprite.size(), 2u);
    EXPECT_TRUE(t.Clue_Sprite[1]);
    ASSERT_EQ(t.FeaturesButton.size(), 4u);
    ASSERT_TRUE(all_set(t.FeaturesButton));
    // Starts at 1, so button 0 needs no Animator.
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_TRUE(t.FeaturesButton[i]->get_component<Animator>()) << "feature button " << i << " pulses when it appears";
    ASSERT_EQ(t.Landmark.size(), 3u);
    EXPECT_TRUE(all_set(t.Landmark));
    // The link has to run both ways: the loader the controller points to must point back to this
    // same controller.
    EXPECT_EQ(t.LoadGoogle->Tandro, &t);

    // All four answer objects must be set, but `Answer_text` is tested from index 1, so its first
    // entry may stay null.
    expect_each(all<ChatMessenger>(), 1, [](const ChatMessenger& c) {
        return c._ChatContent && c.Text_Prefab && c.LoadGoogle && c.Answer_obj.size() == 4 && all_set(c.Answer_obj)
            && c.Answer_text.size() == 4 && all_set(c.Answer_text, 1) && c.Text_Prefab->get_component<TextContent>();
    });
    expect_each(all<TextContent>(), 1, [](const TextContent& c) { return c.TypeCode != nullptr; });
    expect_each(all<TitleContentText>(), 1, [](const TitleContentText& c) { return c.Obj && c.TitleTypeCode; });
    expect_each(all<NorSwitch>(), 1, [](const NorSwitch& c) { return c.TitleChat_Obj && c.TitleContent && c.ChatMessenger_obj; });
    expect_each(all<Landmark>(), 3, [](const Landmark& c) {
        return c.Tag_txt && c.Tag && c.Tag_Btn && c.MissionTag.size() == 2 && all_set(c.MissionTag) && c.Tag_BtnSprite.size() == 3
            && all_set(c.Tag_BtnSprite) && (c.ID == "1" || c.ID == "2");
    });
    expect_each(all<CameraRepos>(), 1, [](const CameraRepos& c) { return c.cam && c.PlayerTarget && c.CameraHandle; });
    expect_each(all<CameraHandle>(), 1, [](const CameraHandle& c) { return c.ChatWindow != nullptr; });
    // `Item`, `Item_Obj` and `File_Obj` must have equal lengths, at least five. Slot 0 of `Item`
    // may be empty, yet slot 0 of the two object lists must still be filled.
    expect_each(all<BagInventory>(), 1, [](const BagInventory& c) {
        return c.None && c.Path && c.Item.size() >= 5 && c.Item_Obj.size() == c.Item.size() && c.File_Obj.size() == c.Item.size()
            && all_set(c.Item, 1) && all_set(c.Item_Obj) && all_set(c.File_Obj);
    });
    const BagInventory& bag = *all<BagInventory>().front();
    // Guards the read of index 2 below.
    ASSERT_GE(bag.Item.size(), 3u);
    EXPECT_EQ(bag.Item[2], context.collection->item("Item02_RAvaCafe_Sign")) << "the cafe's sign is the content's item";
    expect_each(all<ItemUI>(), 4, [](const ItemUI& c) { return c.item && c.Name && c.Date; });
    expect_each(all<PolaroidState>(), 3, [](const PolaroidState& c) {
        return c.Polaroid && c.Photo && c.PolaroidPreview && c.PreviewPhoto && c.PreviewTitle && c.PreviewStory && c.StoryHeight;
    });
    expect_each(all<PolaroidPreviewTrans>(), 1, [](const PolaroidPreviewTrans& c) { return c.PolaroidFront && c.PolaroidBack; });
    expect_each(all<Tutorial1>(), 1, [](const Tutorial1& c) {
        return c.LoadText && c.MainUI && c._Home && c._AR && c.TestObj.size() == 3 && all_set(c.TestObj) && c.photo && c.Tandro
            && c.Polaroid01;
    });
    expect_each(all<Tutorial2>(), 1, [](const Tutorial2& c) {
        return c.LoadText && c._AR && c._Folder && c.BagInventory && c.TestObj && c.Tandro && c.Item01_USB;
    });
    expect_each(all<ARCameraTracked>(), 4, [](const ARCameraTracked& c) { return c.Check != nullptr; });
    expect_each(all<Item01_USB>(), 1, [](const Item01_USB& c) {
        return c.Item && c.USB_Obj.size() == 2 && all_set(c.USB_Obj) && c.USB_Clip.size() == Item01_USB::clip_count && all_set(c.USB_Clip)
            && c.FileBack;
    });
    // The clips must match `tile_count` exactly, while the connecting pieces need only reach
    // `tested_pieces`; further pieces are accepted as long as none is null.
    expect_each(all<Item02_WaterPipe>(), 1, [](const Item02_WaterPipe& c) {
        return c.Item && c.GetPolaroid && c.WaterPipe_Obj.size() == 2 && all_set(c.WaterPipe_Obj)
            && c.USB_Clip.size() == Item02_WaterPipe::tile_count && all_set(c.USB_Clip)
            && c.Item02_WaterPipeConnect.size() >= Item02_WaterPipe::tested_pieces && all_set(c.Item02_WaterPipeConnect);
    });
    // This component must start disabled, and its loader must point back to it. Gaps in the lists
    // are tolerated where the rule does not look: `ARContent[0]`, and entries 2 to 5 of `Item`.
    expect_each(all<Tandro_PingXi>(), 1, [](const Tandro_PingXi& c) {
        return c.AccountData && c.LoadGoogle && c.TitleChat_Obj && c.TitleContent && c.ChatMessenger_obj && c.ChatMessenger
            && c.FeaturesButton.size() >= 3 && c.FeaturesButton[2] && c.Landmark.size() == 8 && all_set(c.Landmark)
            && c.ARContent.size() == 4 && all_set(c.ARContent, 1) && c.Item.size() == 7 && c.Item[0] && c.Item[1] && c.Item[6]
            && c.Folder && c.MapCamera && c.PlayerTarget && c.MapView && c.LoadGoogle->Tandro_PingXi == &c && !c.enabled();
    });
    expect_each(all<AreaCheck>(), 1, [](const AreaCheck& c) { return c.PlayerTarget && c.LoadGoogle && c.AccountData; });
    expect_each(all<Mission1_Complete>(), 1, [](const Mission1_Complete& c) { return c.LoadText && c.MainUI && c._Home && c._AR && c.DetectObj; });
    expect_each(all<AR_DetectMission>(), 2, [](const AR_DetectMission& c) {
        return !c.MissionID.empty() && c.LoadText && c.GetItem && c._AR && c._Folder && c.DetectObj;
    });
    // Images and texts come in equal numbers, 38 and 38, then 11 and 11. The images are tested for
    // null; for the texts just the count is checked.
    expect_each(all<Item03_SkyLightText>(), 1, [](const Item03_SkyLightText& c) {
        return c.Item && c.GetPolaroid && c.Complete_Obj.size() == 2 && all_set(c.Complete_Obj) && c.State_txt && c.SkyLight
            && c.SkyLightBorn && c.SkyLight_Image.size() == 38 && all_set(c.SkyLight_Image) && c.SkyLight_txt.size() == 38
            && c.SkyLight_rightImage.size() == 11 && all_set(c.SkyLight_rightImage) && c.SkyLight_righttxt.size() == 11;
    });
    expect_each(all<Item04_CafeBuilding>(), 1, [](const Item04_CafeBuilding& c) {
        return c.Item && c.GetPolaroid && c.Complete_Obj.size() == 2 && all_set(c.Complete_Obj) && c.State_txt && c.Camera;
    });
    expect_each(all<Item04_CamCheck>(), 1, [](const Item04_CamCheck& c) { return c.Item04_CafeBuilding != nullptr; });
    // Asks for at least one piece more than there are tiles.
    expect_each(all<Item02_WaterPipeConnect>(), Item02_WaterPipe::tile_count + 1,
        [](const Item02_WaterPipeConnect& c) { return c.color.size() == 2; });
    // `BG` holds one entry more than there are stages, whereas the images, objects and answers
    // have exactly one per stage. For `BG` and `Mission_Answer` the length alone is checked.
    expect_each(all<Item01_FindDifferent>(), 1, [](const Item01_FindDifferent& c) {
        const std::size_t stages = Item01_FindDifferent::stage_count;
        return c.Item && c.GetPolaroid && c.Complete_Obj.size() == 2 && all_set(c.Complete_Obj) && c.BG.size() == stages + 1 && c.BG_UI
            && c.MissionImage.size() == stages && all_set(c.MissionImage) && c.MissionImage_UI && c.MissionObj.size() == stages
            && all_set(c.MissionObj) && c.Mission_Answer.size() == stages && c.State_txt.size() == 4 && all_set(c.State_txt) && c.GlitchCam
            && c.LockObj;
    });
    expect_each(all<TandroGate>(), 1, [&t](const TandroGate& c) { return c.tandro == &t && c.status; });
}

TEST_F(MapScene, BuildsAndRunsWithoutAComplaint)
{
    // The tables are answered first so that the two seconds cover the scene running with its
    // content. After that any log line other than "9:16" counts as a complaint, and an empty log
    // passes too.
    answer_tables();
    h.run_for(2.0f);
    for (const std::string& line : h.log().lines())
        EXPECT_TRUE(line == "9:16") << line;
}

TEST_F(MapScene, EveryBarButtonShowsItsBadge)
{
    const std::pair<const char*, std::string_view> badges[] = {
        {"NorTitle", ArtBook::icon_nor},
        {"NorChat", ArtBook::icon_guide},
        {"FeaturesButton0", ArtBook::icon_map},
        {"FeaturesButton1", ArtBook::icon_camera},
        {"FeaturesButton2", ArtBook::icon_album},
        {"FeaturesButton3", ArtBook::icon_bag},
    };
    for (const auto& [button, badge] : badges) {
        const SceneObject* shown = find_anywhere(button)->find_child("Badge");
        ASSERT_TRUE(shown) << button;
        // Compares sprite pointers, so the badge must show the very sprite the art book returns
        // for that name, not a lookalike.
        EXPECT_EQ(shown->get_component<Image>()->sprite, context.art->find(badge)) << button;
    }
}

// Start buttons two levels below their marker, tagged with their mission;
// the panels tagged as map panels; every landmark within a walk of the
// station, where the player starts, and the first one within reach of it.
TEST_F(MapScene, LandmarksStandWhereTheControllerAndThePlayerFindThem)
{
    // In the order of the controller's `Landmark` list: index i here is matched with marker i
    // there.
    const char* missions[] = {"MissionTutorial1", "MissionTutorial2", "MissionRAvaCafe"};
    const Vec3 start = tandro().PlayerTarget->position();
    for (int i = 0; i < 3; ++i) {
        SceneObject& marker = *tandro().Landmark[static_cast<std::size_t>(i)];
        const Landmark& landmark = *marker.get_component<Landmark>();
        EXPECT_EQ(landmark.MissionName, missions[i]);
        // From the button, two steps up must land exactly on the marker. This is an ASSERT because
        // the next line reads the button.
        ASSERT_TRUE(landmark.Tag_Btn->parent() && landmark.Tag_Btn->parent()->parent() == &marker);
        EXPECT_EQ(landmark.Tag_Btn->tag(), missions[i]);
        EXPECT_EQ(landmark.Tag->tag(), Landmark::MapTag);
        EXPECT_TRUE(landmark.Tag_Btn->get_component<Collider>());
        EXPECT_TRUE(marker.get_component<Collider>());
        // Makes the same two steps up from the marker itself, which must end at null. The marker
        // therefore has to sit exactly one level below a root: with no parent at all the
        // expression yields the marker, which is not null, and the check fails.
        EXPECT_EQ(marker.parent() ? marker.parent()->parent() : &marker, nullptr) << "a tap on the marker is no start button";
        // Heights are set to zero so that the distance is measured along the ground. Points (0,
        // 20, 0) and (30, 0, 40) count as 50 apart, whatever their difference in height.
        const float distance = glm::distance(Vec3{start.x, 0.0f, start.z}, Vec3{marker.transform().position().x, 0.0f, marker.transform().position().z});
        EXPECT_LT(distance, 300.0f) << missions[i];
        // The first marker must be inside `mission_reach` from the start position and the other
        // two outside it, though still under 300.
        if (i == 0) {
            EXPECT_LT(distance, mission_reach);
        } else {
            EXPECT_GT(distance, mission_reach) << "the later missions are a walk away";
        }
    }
}

// A search found before its mission starts would hand over the mission's
// reward and end the mission before it began.
TEST_F(MapScene, EachSearchIsOfferedOnlyWhileItsMissionRuns)
{
    answer_tables();
    // The main and home screens are switched off and the AR screen on, then two frames run before
    // the tracker is looked up and queried.
    find("MainUI")->set_active(false);
    find("_Home")->set_active(false);
    find_anywhere("_AR")->set_active(true);
    h.frames(2);
    // The lookup goes through the general tracker type, but `put_in_view` is called on the
    // simulated one, so the test cannot go on if the cast gives null.
    auto* tracker = dynamic_cast<SimulatedTracker*>(ArTracker::find(h.world()));
    ASSERT_TRUE(tracker);
    struct Search {
        std::string_view mission;
        const char* target;
    };
    for (const Search search : {Search{ProgressKeys::MissionTutorial1, "station_sign"}, Search{ProgressKeys::MissionTutorial2, "old_street_bench"}}) {
        // Of the three mission states used here, 0 and 2 must refuse the target and 1 must accept
        // it.
        for (int state : {0, 2}) {
            h.prefs().set_int(search.mission, state);
            // The scene gets one frame to act on the new state before the tracker is asked.
            h.frame();
            EXPECT_FALSE(tracker->put_in_view(search.target)) << search.target << " with its mission at " << state;
            // Clears the target even though it should have been refused, so that an unexpected
            // success in state 0 does not carry over into state 2.
            tracker->take_out_of_view(search.target);
        }
        h.prefs().set_int(search.mission, 1);
        h.frame();
        EXPECT_TRUE(tracker->put_in_view(search.target)) << search.target;
        // Stops this mission before the next search is tried, so the second target is judged with
        // the first mission not running.
        h.prefs().set_int(search.mission, 0);
    }
}

TEST_F(MapScene, TheInvestigationSaysWhenThereIsNothingToLookFor)
{
    answer_tables();
    find("MainUI")->set_active(false);
    find("_Home")->set_active(false);
    find_anywhere("_AR")->set_active(true);
    // Marks the first mission as finished, so its search cannot be the one that hides the message.
    h.prefs().set_int(ProgressKeys::MissionTutorial1, 2);
    h.frames(2);
    SceneObject& nothing = *find_anywhere("Nothing to search");
    EXPECT_TRUE(nothing.active_in_hierarchy()) << "no search runs";
    // `value_or` turns absent text into an empty string, which fails the prefix test instead of
    // throwing. Only the beginning of the message is compared.
    EXPECT_TRUE(nothing.get_component<Text>()->text().value_or("").starts_with("目前沒有要調查的東西")) << "said in Chinese";
    // Each mission is taken through 1 and then 2, so the message must disappear and come back. The
    // first is finished before the second starts, which ties each change to one mission.
    for (std::string_view mission : {ProgressKeys::MissionTutorial2, ProgressKeys::MissionRAvaCafe}) {
        h.prefs().set_int(mission, 1);
        h.frames(2);
        EXPECT_FALSE(nothing.active_in_hierarchy()) << mission << " has a search running";
        h.prefs().set_int(mission, 2);
        h.frames(2);
        EXPECT_TRUE(nothing.active_in_hierarchy()) << mission << " done";
    }
}

// Walks through the hint's four texts in turn: nothing in view, the sign alone, the crossing
// alone, then both. The count has to leave 0% only in the last case.
TEST_F(MapScene, TheFirstSearchSaysWhichClueIsStillToFind)
{
    answer_tables();
    h.frames(4);
    find("MainUI")->set_active(false);
    find("_Home")->set_active(false);
    find_anywhere("_AR")->set_active(true);
    h.prefs().set_int(ProgressKeys::MissionTutorial1, 1);
    h.frames(2);
    Text& hint = *find("Tutorial1 hint")->get_component<Text>();
    Text& count = *find("Tutorial1 count")->get_component<Text>();
    EXPECT_EQ(hint.shown(), FirstSearchHint::aim_at_both);

    find("Aim station_sign")->get_component<Button>()->click();
    h.frames(3);
    EXPECT_EQ(count.shown(), "0%") << "the sign alone does not count";
    EXPECT_EQ(hint.shown(), FirstSearchHint::aim_at_another);

    // Clicking the sign's button a second time takes it out of view again, which leaves the
    // crossing alone and makes the hint ask for the sign.
    find("Aim station_sign")->get_component<Button>()->click();
    find("Aim rail_crossing")->get_component<Button>()->click();
    h.frames(3);
    EXPECT_EQ(hint.shown(), FirstSearchHint::aim_at_sign);

    find("Aim station_sign")->get_component<Button>()->click();
    h.frames(3);
    EXPECT_EQ(hint.shown(), FirstSearchHint::hold_still);
    // Checks that counting has started without naming a figure, as the exact percentage depends on
    // how far three frames bring it.
    EXPECT_NE(count.shown(), "0%");
}

// Uses SceneFixture directly because the window size must be set before the scene loads; MapScene
// would already have loaded it in its constructor.
TEST_F(SceneFixture, TheBarStaysOnTheBottomEdgeInALandscapeOrResizedWindow)
{
    h.world().set_screen_size({960.0f, 540.0f});
    scenes.load("Map");
    answer_tables();
    h.frames(6);
    // The landscape size it was loaded with, then portrait, then square, all on the same loaded
    // scene, so the bar has to follow each resize.
    for (Vec2 screen : {Vec2{960.0f, 540.0f}, Vec2{540.0f, 960.0f}, Vec2{720.0f, 720.0f}}) {
        // Labels failures with the width, which differs for all three sizes.
        SCOPED_TRACE(screen.x);
        h.world().set_screen_size(screen);
        h.frame();
        for (const char* name : {"NorTitle", "FeaturesButton0"}) {
            const UiRect::Area button = find_anywhere(name)->get_component<UiRect>()->screen_area();
            EXPECT_GT(button.min.y, 0.0f) << name;
            // The lower edge must lie above zero but within the lowest twentieth of the screen:
            // under 27 for a height of 540, under 48 for 960 and under 36 for 720.
            EXPECT_LT(button.min.y, screen.y * 0.05f) << name << " on the bottom edge";
        }
    }
}

// Each face's turn control sits on the card's middle line, where the face
// turned away stands edge-on: a tap there is the shown face's.
TEST_F(MapScene, TheAlbumCardTurnsOverAndBack)
{
    log_in();
    find_anywhere("Album")->set_active(true);
    find_anywhere("PolaroidPreview")->set_active(true);
    SceneObject& front = *find_anywhere("PolaroidFront");
    SceneObject& back = *find_anywhere("PolaroidBack");
    // Taps the middle of the named control, so a corner at (100, 40) with size (80, 20) is tapped
    // at (140, 50). It then waits for the second face's delay plus its turn, with a quarter second
    // to spare, so the angles are read once both faces have come to rest.
    auto tap_centre_of = [this](const char* name) {
        const UiRect::Area area = find_anywhere(name)->get_component<UiRect>()->screen_area();
        h.tap(area.min + area.size * 0.5f);
        h.run_for(PolaroidPreviewTrans::second_face_delay + PolaroidPreviewTrans::turn_time + 0.25f);
    };
    tap_centre_of("ToBack");
    // At 90 degrees about y a face is edge-on and at 0 it faces the player, so one face must be at
    // each angle after every tap.
    EXPECT_NEAR(front.transform().euler_angles().y, 90.0f, 0.1f) << "the front turned away";
    EXPECT_NEAR(back.transform().euler_angles().y, 0.0f, 0.1f) << "the back turned in";
    tap_centre_of("ToFront");
    EXPECT_NEAR(front.transform().euler_angles().y, 0.0f, 0.1f);
    EXPECT_NEAR(back.transform().euler_angles().y, 90.0f, 0.1f);
}

// One case of the gate: the tables that arrive, with null for an unused slot, and whether the
// controller should then be running.
struct Arrival {
    const char* tables[2];
    bool controller_on;
};

// Joins the loaded map with the parameter, so every case starts from a freshly built scene.
class ContentGate : public MapScene, public ::testing::WithParamInterface<Arrival> {};

TEST_P(ContentGate, TheControllerWaitsForTheStoryAndAnswerTables)
{
    const Arrival& arrival = GetParam();
    // Logs in without `answer_tables`, so the replies sent below are the ones this case names.
    log_in();
    for (const char* name : arrival.tables)
        if (name)
            h.tables().respond(QueryKind::get_table, name, testing::ShippedContent::get().tables.at(name));
    h.frames(3);
    // The controller, its opening sequence and the status text must change together: either the
    // first two are on and the text is hidden, or the reverse.
    EXPECT_EQ(tandro().enabled(), arrival.controller_on);
    EXPECT_EQ(tandro().is_sequence_running("Opening"), arrival.controller_on);
    Text& status = *all<TandroGate>().front()->status;
    EXPECT_EQ(status.object().active_self(), !arrival.controller_on);
    if (!arrival.controller_on) {
        EXPECT_EQ(status.shown(), TandroGate::waiting_text);
    }
}

// Covers all four combinations of the two tables. Either one alone must leave the controller off,
// which shows that the gate needs both and not just the first to arrive.
INSTANTIATE_TEST_SUITE_P(Tables, ContentGate,
    ::testing::Values(Arrival{{nullptr, nullptr}, false}, Arrival{{"NorTalk", nullptr}, false}, Arrival{{"NorAnswer", nullptr}, false},
        Arrival{{"NorTalk", "NorAnswer"}, true}));

TEST_F(MapScene, APlayerKeptWaitingIsToldTheContentHasNotCome)
{
    log_in();
    // Runs a quarter second past the gate's patience with no table answered, so the waiting text
    // has had time to give way to the late one.
    h.run_for(TandroGate::patience + 0.25f);
    Text& status = *all<TandroGate>().front()->status;
    EXPECT_EQ(status.shown(), TandroGate::late_text);
    EXPECT_TRUE(h.log().contains("have not arrived"));
    EXPECT_FALSE(tandro().enabled());
    for (SceneObject* button : tandro().FeaturesButton)
        EXPECT_FALSE(button->active_self()) << button->name() << ": the story has not unlocked it";
    // More than three requests, so at least four, must name the story table; a single request left
    // pending would not pass.
    EXPECT_GT(std::count_if(h.tables().requests.begin(), h.tables().requests.end(),
                  [](const auto& request) { return request.table == LoadGoogle::NorTalkTable; }),
        3) << "the story table is asked for again meanwhile";

    // Answers the tables after the late message has appeared, to show that giving this message
    // does not end the wait: the controller must still start and the text must go.
    answer_tables();
    h.frames(2);
    EXPECT_TRUE(tandro().enabled()) << "late tables still start the story";
    EXPECT_FALSE(status.object().active_self());
}

} // namespace
} // namespace pingxi
