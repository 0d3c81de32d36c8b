#pragma once

// The pieces of the map scene, each built by its own file and wired together
// by build_map_scene.

#include "app/scenes/scene_context.h"

#include <vector>

namespace pingxi {

class Account;
class BagInventory;
class Button;
class Camera;
class CameraHandle;
class CameraRepos;
class ChatMessenger;
class Image;
class NorSwitch;
class SceneObject;
class Tutorial1;
class Tutorial2;
class Text;
class TitleContentText;
class World;
struct Item;
struct Polaroid;

// "_Home", the map view: the map, its camera, the player's marker and the
// main area's landmarks with their labels.
struct MapView {
    SceneObject* home = nullptr;
    Camera* camera = nullptr;
    CameraRepos* repos = nullptr;
    CameraHandle* handle = nullptr;
    SceneObject* player = nullptr;
    std::vector<SceneObject*> landmarks;
};
MapView build_map_view(World& world, const SceneContext& context);

// "MainUI": the guide's title box and chat, the guide buttons, the feature
// buttons and the panels the story shows over them.
struct MainInterface {
    SceneObject* root = nullptr;
    SceneObject* title_box = nullptr;
    TitleContentText* title = nullptr;
    SceneObject* chat_window = nullptr;
    ChatMessenger* chat = nullptr;
    SceneObject* clue_preview = nullptr;
    Image* clue_image = nullptr;
    SceneObject* first_open = nullptr;
    NorSwitch* guide = nullptr;
    // Map view, investigation, album, bag: in the order the story reveals them.
    std::vector<Button*> features;
    Text* content_status = nullptr;
};
MainInterface build_main_interface(World& world, const SceneContext& context);

// "Folder", the bag, with the item files and their puzzles.
struct BagPanel {
    SceneObject* root = nullptr;
    BagInventory* bag = nullptr;
    Button* close = nullptr;
};
BagPanel build_bag_panel(World& world, const SceneContext& context);

// An item's file panel with its puzzle, under the bag's file view. `back`
// is the file view's back control.
struct PuzzleFile {
    World& world;
    const SceneContext& context;
    SceneObject& files;
    SceneObject& back;
};
SceneObject& build_usb_file(const PuzzleFile& file, Item& item);
SceneObject& build_find_difference_file(const PuzzleFile& file, Item& item, Polaroid& photograph);
SceneObject& build_water_pipe_file(const PuzzleFile& file, Item& item, Polaroid& photograph);

// "Album", the photographs, with the preview card.
struct AlbumPanel {
    SceneObject* root = nullptr;
    Button* close = nullptr;
};
AlbumPanel build_album_panel(World& world, const SceneContext& context);

// "_AR", the investigation view: the AR camera and its tracker, the image
// targets with their content, the two tutorial searches, and on-screen
// controls that aim the camera, which the simulated tracker stands in for.
struct ArView {
    SceneObject* root = nullptr;
    Button* leave = nullptr;
    Tutorial1* first_search = nullptr;
    Tutorial2* second_search = nullptr;
};
ArView build_ar_view(World& world, const SceneContext& context);

// "Photo": the tutorial photograph, which the first search shows when it is
// done, with the button that leaves the investigation.
struct PhotoPanel {
    SceneObject* root = nullptr;
    Button* leave = nullptr;
};
PhotoPanel build_photo_panel(World& world, const SceneContext& context);

// "Account", the login and registration panel over everything; it hides
// itself once the cloud save is in.
struct AccountPanel {
    SceneObject* root = nullptr;
    Account* account = nullptr;
};
AccountPanel build_account_panel(World& world, const SceneContext& context);

// The item or photograph the scene needs by ID; a missing one is said in the
// log once and stands in as null for the caller to handle.
Item* scene_item(World& world, const SceneContext& context, const char* id);
Polaroid* scene_polaroid(World& world, const SceneContext& context, const char* id);

} // namespace pingxi
