#pragma once

// The pieces of the map scene, each built by its own file and wired together
// by build_map_scene.

#include "app/map_data.h"
#include "app/scenes/scene_context.h"
#include "platform/location/geo_position.h"
#include "platform/rotation.h"

#include <span>
#include <string_view>
#include <vector>

namespace pingxi {

class Account;
class AccountData;
class AreaCheck;
class BagInventory;
class LoadGoogle;
class Tandro_PingXi;
class Button;
class Camera;
class CameraHandle;
class CameraRepos;
class ChatMessenger;
class Image;
class NorSwitch;
class ObjectiveLine;
class SceneObject;
class SimulatedTracker;
class StoryEndCard;
class Tutorial1;
class Tutorial2;
class Text;
class TitleContentText;
class Wayfinder;
class World;
struct Item;
struct Polaroid;
struct Sprite;

// "_Home", the map view: the map, its camera, the player's marker and the
// main area's landmarks with their labels.
struct MapView {
    SceneObject* home = nullptr;
    Camera* camera = nullptr;
    CameraRepos* repos = nullptr;
    CameraHandle* handle = nullptr;
    SceneObject* player = nullptr;
    std::vector<SceneObject*> landmarks;
    SceneObject* labels = nullptr; // the canvas of the landmarks' names
    Wayfinder* way = nullptr;      // the next step, for the pointer and the objective line
};
// The map's own canvases lie under the main interface's, which is at 0: the
// landmarks' and places' names lowest, the pointer over them, the bike
// stations' names and panels over both.
inline constexpr int map_labels_order = -3;
inline constexpr int map_pointer_order = -2;
inline constexpr int bike_info_order = -1;
MapView build_map_view(World& world, const SceneContext& context);

// A mission's landmark at its place in the map's data, in the landmark group
// `group` ("1" the main area's, "2" Pingxi's), with its name over it on the
// map's labels.
SceneObject& add_landmark(World& world, SceneObject& home, const MapData::Landmark& place, const char* group, const SceneContext& context);
void label_landmark(World& world, SceneObject& canvas, const MapView& view, SceneObject& marker, const std::string& name);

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
    // The objective button's panel and line; under the chat, which covers it.
    ObjectiveLine* objective = nullptr;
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
SceneObject& build_skylight_file(const PuzzleFile& file, Item& item, Polaroid& photograph);
SceneObject& build_cafe_building_file(const PuzzleFile& file, Item& item, Polaroid& photograph);
// An item without a puzzle: its name and `text` on a sheet of paper.
SceneObject& build_note_file(const PuzzleFile& file, Item& item, const char* text);

// "Album", the photographs, with the preview card.
struct AlbumPanel {
    SceneObject* root = nullptr;
    Button* close = nullptr;
    // Shown once the last mission is done: the end card again.
    Button* end_card = nullptr;
};
AlbumPanel build_album_panel(World& world, const SceneContext& context);

// "EndCard", shown when the story is done and again from the album.
struct EndCardPanel {
    SceneObject* root = nullptr;
    StoryEndCard* card = nullptr;
    Button* close = nullptr;
};
EndCardPanel build_end_card(World& world, const SceneContext& context);

// "_AR", the investigation view: the AR camera and its tracker, the image
// targets with their content, the two tutorial searches, and on-screen
// controls that aim the camera, which the simulated tracker stands in for.
struct ArView {
    SceneObject* root = nullptr;
    Button* leave = nullptr;
    Tutorial1* first_search = nullptr;
    Tutorial2* second_search = nullptr;
    SceneObject* canvas = nullptr;
    SimulatedTracker* tracker = nullptr; // null on a real camera
    // What floats over a found target: a sky lantern, paper on its frame.
    const Sprite* lantern = nullptr;
};
ArView build_ar_view(World& world, const SceneContext& context);

// A clue the camera can be aimed at: the tracker's name for it, what the
// player reads, and where its content floats in front of the camera.
struct ArClue {
    const char* target;
    const char* caption;
    Vec3 at;
};
// A search of the investigation view, offered while its mission runs: the
// image targets with their content, an aiming button each, and the count.
struct ArSearch {
    SceneObject* targets = nullptr;  // the image targets, in the 3D view
    SceneObject* controls = nullptr; // their aiming buttons, on the canvas
    std::vector<SceneObject*> checks;
    Text* hint = nullptr; // what to aim at
    Text* count = nullptr;
};
ArSearch add_ar_search(World& world, const ArView& view, const char* name, std::span<const ArClue> clues, std::string_view mission,
    std::string_view hint, const Sprite* backdrop);
// The place a search stands in, behind its targets while the search is
// offered, when the view has no camera picture to show instead.
SceneObject* add_backdrop(World& world, const SimulatedTracker* simulated, SceneObject& parent, const Sprite* backdrop);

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
// The Pingxi area on the map view, its AR searches in the investigation
// view, and its controller, switched on by the area check.
struct PingXiParts {
    const MapView* view = nullptr;
    const MainInterface* face = nullptr;
    const ArView* ar = nullptr;
    const BagPanel* folder = nullptr;
    LoadGoogle* loader = nullptr;
    AccountData* account = nullptr;
};
struct PingXiArea {
    Tandro_PingXi* controller = nullptr;
    AreaCheck* check = nullptr;
    std::vector<SceneObject*> landmarks;
};
PingXiArea build_pingxi_area(World& world, const SceneContext& context, const PingXiParts& parts);

// The item or photograph the scene needs by ID; a missing one is said in the
// log once and stands in as null for the caller to handle.
Item* scene_item(World& world, const SceneContext& context, const char* id);
Polaroid* scene_polaroid(World& world, const SceneContext& context, const char* id);

} // namespace pingxi
