/*
 * Assembles the map scene in a single call. The builders come first, each returning a struct of
 * pointers to what it created; then the components are joined by filling in their fields, and the
 * click handlers come last. The Pingxi area needs objects from the map view, the main interface,
 * the investigation view and the bag, so those are built before it. The handlers move between
 * views by switching whole panels active or inactive and report some of these steps to the story
 * controller.
 */
#include "app/scenes/map_scene.h"

#include "account/Account.h"
#include "account/AccountData.h"
#include "app/art/ArtBook.h"
#include "app/scenes/SaveNotice.h"
#include "app/scenes/bike_stations.h"
#include "app/scenes/map_scene_parts.h"
#include "dialogue/ChatMessenger.h"
#include "dialogue/NorSwitch.h"
#include "map/CameraHandle.h"
#include "map/CameraRepos.h"
#include "map/ObjectiveLine.h"
#include "platform/scene_object.h"
#include "platform/ui/button.h"
#include "platform/world.h"
#include "puzzles/Item08_MailBox.h"
#include "state/LoadGoogle.h"
#include "story/AreaCheck.h"
#include "puzzles/AnswerHint.h"
#include "story/Tandro.h"
#include "story/TandroGate.h"
#include "story/Tandro_PingXi.h"
#include "story/Tutorial1.h"
#include "story/Tutorial2.h"

namespace pingxi {

void build_map_scene(World& world, const SceneContext& context)
{
    SceneObject& story = world.create("Story");
    auto& loader = story.add_component<LoadGoogle>();
    auto& tandro = story.add_component<Tandro>();
    // Switched off at once, since the fields it works with are filled in further down; the loader
    // and the gate each get a pointer to it.
    tandro.set_enabled(false);
    loader.Tandro = &tandro;

    MapView view = build_map_view(world, context);
    add_bike_stations(world, context, view);
    MainInterface face = build_main_interface(world, context);
    ArView investigation = build_ar_view(world, context);
    BagPanel folder = build_bag_panel(world, context);
    AlbumPanel album = build_album_panel(world, context);
    PhotoPanel photo = build_photo_panel(world, context);
    EndCardPanel end_card = build_end_card(world, context);

    auto& save = story.add_component<AccountData>();
    save.BagInventory = folder.bag;
    const PingXiArea pingxi = build_pingxi_area(world, context, {&view, &face, &investigation, &folder, &loader, &save});
    // Last, so that it lies over everything until the save is in.
    AccountPanel accounts = build_account_panel(world, context);
    SaveNotice::add_to(world);
    // Panel and save point at each other, so neither link can be set until both exist.
    accounts.account->AccountData = &save;
    save.AccountPanel = accounts.root;
    // The account panel switches the area check on at its hand-over.
    accounts.account->AreaCheck = pingxi.check;

    auto& gate = story.add_component<TandroGate>();
    gate.tandro = &tandro;
    gate.status = face.content_status;
    gate.account_data = &save;

    view.handle->ChatWindow = face.chat_window;
    face.objective->Way = view.way;
    face.objective->MapView = view.home;
    face.chat->LoadGoogle = &loader;
    face.guide->Tandro = &tandro;
    face.guide->LoadGoogle = &loader;

    // The mailbox uploads the cloud save when its last answer is in.
    std::vector<Item08_MailBox*> mailboxes;
    // Searches the finished bag, so it has to come after build_bag_panel; a mailbox added later
    // would be passed over.
    folder.root->get_components_in_children(mailboxes, true);
    for (Item08_MailBox* mailbox : mailboxes)
        mailbox->AccountData = &save;
    // The typed-answer puzzles' hints are lines of the story tables.
    std::vector<AnswerHint*> hints;
    folder.root->get_components_in_children(hints, true);
    for (AnswerHint* hint : hints)
        hint->LoadGoogle = &loader;

    tandro.LoadGoogle = &loader;
    tandro.TitleChat_Obj = face.title_box;
    tandro.TitleContent = face.title;
    tandro.ChatMessenger_obj = face.chat_window;
    tandro.ChatMessenger = face.chat;
    tandro.ChatMessenger_ImagePreview_obj = face.clue_preview;
    tandro.ChatMessenger_ImagePreview = face.clue_image;
    // Only element 1 is shown by the main area's story.
    tandro.Clue_Sprite = {nullptr, context.art->find(ArtBook::clue_old_street)};
    tandro.FirstOpen = face.first_open;
    // Keeps the order of face.features, so element 1 is the investigation and element 2 the album.
    // The Pingxi controller gets these two swapped, so an index for one controller does not fit
    // the other.
    for (Button* button : face.features)
        tandro.FeaturesButton.push_back(&button->object());
    tandro.Landmark = view.landmarks;
    // The tutorials' image targets with their content; the story itself
    // never reads them.
    tandro.ARContent = {investigation.first_search->object().parent(), investigation.second_search->object().parent()};
    tandro.MapCamera = view.camera;
    tandro.PlayerTarget = &view.player->transform();

    Tutorial1& first_search = *investigation.first_search;
    first_search.MainUI = face.root;
    first_search._Home = view.home;
    first_search.photo = photo.root;
    first_search.Tandro = &tandro;
    Tutorial2& second_search = *investigation.second_search;
    second_search._Folder = folder.root;
    second_search.BagInventory = folder.bag;
    second_search.Tandro = &tandro;

    // References to the scene objects themselves, for the handlers to capture. The structs face,
    // view and folder end with this function, so a handler holding one of them by reference would
    // dangle.
    SceneObject& main_ui = *face.root;
    SceneObject& home = *view.home;
    SceneObject& ar = *investigation.root;
    SceneObject& bag = *folder.root;
    SceneObject& photographs = *album.root;
    // Back to the map, from wherever the story left the player.
    auto show_map = [&main_ui, &home] {
        home.set_active(true);
        main_ui.set_active(true);
    };

    // The map button: the first press shows the first landmark; every press
    // switches between the oblique and the top-down view around the player.
    CameraRepos& repos = *view.repos;
    // FirstMap is called on each press and no flag is kept here, so telling the first press from
    // later ones is left to it.
    face.features[0]->on_click([&tandro, &repos] {
        tandro.FirstMap();
        repos.ChangeState();
    });
    // Hiding _Home also hides the map camera and the map's label canvases, which are its children;
    // the investigation view has a camera of its own.
    face.features[1]->on_click([&main_ui, &home, &ar] {
        main_ui.set_active(false);
        home.set_active(false);
        ar.set_active(true);
    });
    face.features[2]->on_click([&photographs] { photographs.set_active(true); });
    face.features[3]->on_click([&bag] { bag.set_active(true); });

    investigation.leave->on_click([&ar, show_map] {
        ar.set_active(false);
        show_map();
    });
    // The bag button leaves the map on, but the AR missions hold the folder too and belong to a
    // view that hides the map, so closing the bag switches the map back on in either case.
    folder.close->on_click([&tandro, &bag, show_map] {
        tandro.FolderBack();
        bag.set_active(false);
        show_map();
    });
    album.close->on_click([&photographs] { photographs.set_active(false); });
    SceneObject& ending = *end_card.root;
    album.end_card->on_click([&photographs, &ending] {
        photographs.set_active(false);
        ending.set_active(true);
    });
    // Set here because PingXiParts carries no end card; it is the same object the album's button
    // opens.
    pingxi.controller->EndCard = &ending;
    SceneObject& photo_panel = *photo.root;
    photo.leave->on_click([&tandro, &photo_panel] {
        tandro.FirstInvestigationBack();
        photo_panel.set_active(false);
    });
}

} // namespace pingxi
