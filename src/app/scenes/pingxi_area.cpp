// The Pingxi area of the map: the eight missions' landmarks at the places of
// Pingxi's old street, the check point that hands the story over, the AR
// searches of the first three missions, and the area's controller, which
// stays off until the area check switches it on.
#include "app/content/CollectionContent.h"
#include "app/art/ArtBook.h"
#include "app/art/backdrops.h"
#include "app/map_data.h"
#include "app/scenes/WorldLabel.h"
#include "app/scenes/ui_builder.h"
#include "app/scenes/map_scene_parts.h"
#include "collection/Item.h"
#include "map/Landmark.h"
#include "map/Wayfinder.h"
#include "platform/location/map_projection.h"
#include "platform/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "state/LoadGoogle.h"
#include "story/AR_DetectMission.h"
#include "story/AreaCheck.h"
#include "story/Mission1_Complete.h"
#include "story/Tandro_PingXi.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pingxi {

namespace {

// The landmarks' group: their running flag is "InMission2".
constexpr const char* pingxi_group = "2";

// Each search has one clue, placed 20 units ahead of the camera. build_pingxi_area hands on just
// the first check of a search, so a second clue in a list would reach no mission component there.
constexpr ArClue first_clues[] = {{"platform_lantern", "月台邊的天燈", {-2.0f, 2.0f, 20.0f}}};
constexpr ArClue second_clues[] = {{"rail_wall_mark", "牆上的記號", {3.0f, -1.0f, 20.0f}}};
constexpr ArClue third_clues[] = {{"lantern_shop_sign", "天燈店招牌", {0.0f, 3.0f, 20.0f}}};

// The typed-answer puzzles' items of missions 5 to 8.
constexpr const char* later_items[] = {"Item05_PingXiStation", "Item06_MingTong", "Item07_MeiYun", "Item08_MailBox"};

// The map's place names, each over its place, small so that the landmarks' stand out.
// A place that a landmark stands for is named once: by the landmark, while it is shown.
void label_places(World& world, const SceneContext& context, const MapView& view, const std::vector<SceneObject*>& landmarks)
{
    auto& scaler = *view.labels->get_component<CanvasScaler>();
    for (const MapData::Place& place : context.map->places) {
        // Matches on the exact displayed name, and the first landmark with it wins. Without a
        // match, or when the match has no marker in the list, landmark stays null and the label
        // gives way to nothing.
        const auto same_name = std::find_if(context.map->landmarks.begin(), context.map->landmarks.end(),
            [&](const MapData::Landmark& landmark) { return landmark.name == place.name; });
        const SceneObject* landmark = nullptr;
        // Markers are recognised by the object name add_landmark gives them, "Landmark " plus the
        // mission, so a change of that prefix there has to be made here too, or the place names
        // stop giving way.
        if (same_name != context.map->landmarks.end())
            for (SceneObject* marker : landmarks)
                if (marker->name() == "Landmark " + same_name->mission)
                    landmark = marker;
        SceneObject& spot = world.create("Place " + place.name, view.home);
        // place.at is already in map coordinates, unlike a landmark's position, which goes through
        // the projection; a place at {10, 0, 5} gets its label point at {10, 2, 5}.
        spot.transform().set_position(place.at + Vec3{0.0f, 2.0f, 0.0f});
        SceneObject& holder = ui::group(world, "Name of " + place.name, *view.labels, Place::fill());
        Text& name = ui::plate(world, "Name", holder, Place::centre({}, {260.0f, 48.0f}), place.name, 28.0f, ui::palette::lantern_soft);
        auto& over = holder.add_component<WorldLabel>();
        over.target = &spot;
        over.camera = view.camera;
        over.label = &name.object();
        over.scaler = &scaler;
        over.keep_clear = &view.player->transform();
        over.gives_way_to = landmark;
    }
}

} // namespace

// Markers and AR searches are built before the controller that refers to them. Controller and area
// check are both returned disabled. The loader and the save must outlive the components that keep
// them. Although the structs in parts are const, the shared Wayfinder and the loader are changed
// through their pointers.
PingXiArea build_pingxi_area(World& world, const SceneContext& context, const PingXiParts& parts)
{
    PingXiArea area;
    const MapView& view = *parts.view;
    for (std::string_view mission : Tandro_PingXi::missions) {
        const MapData::Landmark& place = context.map->landmark(mission);
        SceneObject& marker = add_landmark(world, *view.home, place, pingxi_group, context);
        label_landmark(world, *view.labels, view, marker, place.name);
        area.landmarks.push_back(&marker);
    }
    // Not under the map view, which the investigation hides: found by name, it must stay shown.
    std::vector<SceneObject*> landmarks = view.landmarks;
    // Joined in a copy, so that view.landmarks keeps to the main area while a place's name can
    // give way to a marker of either area.
    landmarks.insert(landmarks.end(), area.landmarks.begin(), area.landmarks.end());
    label_places(world, context, view, landmarks);
    SceneObject& check = world.create("PingXiCheck");
    check.transform().set_position(context.projection->to_map(*context.map->area_check));

    const ArView& ar = *parts.ar;
    const ArtBook& art = *context.art;
    const ArSearch first = add_ar_search(world, ar, "MissionPingXi01", first_clues, Tandro_PingXi::missions[0], ">對準月台邊的天燈，等進度跑完_",
        art.find(backdrops::pingxi_platform));
    const ArSearch second = add_ar_search(world, ar, "MissionPingXi02", second_clues, Tandro_PingXi::missions[1], ">對準牆上的記號，等進度跑完_",
        art.find(backdrops::rail_wall));
    const ArSearch third = add_ar_search(world, ar, "MissionPingXi03", third_clues, Tandro_PingXi::missions[2], ">對準天燈店招牌，等進度跑完_",
        art.find(backdrops::lantern_street));
    // Hangs under the search's targets, so it is inactive whenever they are. The search must have
    // at least one check, as front() on an empty vector is undefined.
    auto& platform = world.create("Mission1_Complete", first.targets).add_component<Mission1_Complete>();
    platform.LoadText = first.count;
    platform.MainUI = parts.face->root;
    platform._Home = view.home;
    platform._AR = ar.root;
    platform.DetectObj = first.checks.front();
    const std::pair<const ArSearch*, const char*> detected[] = {{&second, "Item02_WaterPipe"}, {&third, "Item03_SkyLight"}};
    for (std::size_t i = 0; i < 2; ++i) {
        const ArSearch& search = *detected[i].first;
        auto& counter = world.create("AR_DetectMission", search.targets).add_component<AR_DetectMission>();
        // i + 1 skips the first mission, which Mission1_Complete handles: i = 0 pairs missions[1]
        // with the second search and Item02_WaterPipe.
        counter.MissionID = std::string(Tandro_PingXi::missions[i + 1]);
        counter.LoadText = search.count;
        counter.GetItem = scene_item(world, context, detected[i].second);
        counter._AR = ar.root;
        counter._Folder = parts.folder->root;
        counter.DetectObj = search.checks.front();
    }

    // A root object, so hiding the map view or the investigation view does not switch the story
    // off.
    SceneObject& story = world.create("PingXiStory");
    auto& controller = story.add_component<Tandro_PingXi>();
    controller.set_enabled(false);
    parts.loader->Tandro_PingXi = &controller;
    controller.AccountData = parts.account;
    controller.LoadGoogle = parts.loader;
    const MainInterface& face = *parts.face;
    controller.TitleChat_Obj = face.title_box;
    controller.TitleContent = face.title;
    controller.ChatMessenger_obj = face.chat_window;
    controller.ChatMessenger = face.chat;
    // Element 2 pulses when the first mission sends the player to investigate.
    controller.FeaturesButton = {&face.features[0]->object(), &face.features[2]->object(), &face.features[1]->object(),
        &face.features[3]->object()};
    controller.Landmark = area.landmarks;
    // Element 0 is left null so that the index equals the mission number: the third search is
    // ARContent[3].
    controller.ARContent = {nullptr, first.targets, second.targets, third.targets};
    // The order counts: 0 and 1 are set here, missions 5 to 8 follow at 2 to 5, so mission 7 is at
    // 7 - 3 = 4, and the cafe menu comes last at 6. The items of missions 2 and 3 are held by
    // their AR_DetectMission instead. A missing item keeps its slot as null.
    controller.Item = {scene_item(world, context, "Item01_FindDifferent"), scene_item(world, context, "Item04_CafeBuilding")};
    for (const char* id : later_items)
        controller.Item.push_back(scene_item(world, context, id));
    controller.Item.push_back(scene_item(world, context, "Item04_CafeMenu"));
    controller.Folder = parts.folder->root;
    controller.MapCamera = view.camera;
    controller.PlayerTarget = &view.player->transform();
    controller.MapView = view.home;

    Wayfinder& way = *view.way;
    // The markers were pushed in mission order above, so area.landmarks[i] and missions[i] belong
    // together. The entries are appended, so a second run would double them.
    for (std::size_t i = 0; i < area.landmarks.size(); ++i)
        way.PingXi.push_back({area.landmarks[i]->get_component<Landmark>(), context.map->landmark(Tandro_PingXi::missions[i]).name});
    way.PingXiController = &controller;
    way.PingXiCheck = &check;
    // Taken from AreaCheck instead of written again as a number, so the Wayfinder follows a change
    // of the radius there.
    way.pingxi_radius = AreaCheck::area_radius;

    auto& area_check = story.add_component<AreaCheck>();
    area_check.set_enabled(false);
    area_check.PlayerTarget = &view.player->transform();
    area_check.LoadGoogle = parts.loader;
    area_check.AccountData = parts.account;
    area.controller = &controller;
    area.check = &area_check;
    return area;
}

} // namespace pingxi
