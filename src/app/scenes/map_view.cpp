// The map view: the district's map, the map camera in its oblique pose, the
// player's marker and the main area's landmarks, each labelled on a canvas
// of its own since the 3D view draws no text.
#include "app/art/ArtBook.h"
#include "app/map_data.h"
#include "app/scenes/WorldLabel.h"
#include "app/scenes/map_scene_parts.h"
#include "app/scenes/ui_builder.h"
#include "map/BlinkLight.h"
#include "map/CameraHandle.h"
#include "map/CameraRepos.h"
#include "map/Landmark.h"
#include "map/LandmarkPointer.h"
#include "map/MarkerBillboard.h"
#include "map/ReachRing.h"
#include "map/Wayfinder.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/halo.h"
#include "platform/location/map_projection.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "story/MissionReach.h"
#include "story/Tandro.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace pingxi {

namespace {

// The landmarks' group: their running flag is "InMission1".
constexpr const char* main_area_group = "1";

// A marker's picture is 128 x 160; in metres it stands this tall, so that it
// reads from the oblique view, which stands over a hundred metres off.
constexpr float marker_width = 11.0f;
constexpr float marker_height = 13.75f;
constexpr float start_button_width = 12.0f;
constexpr float start_button_height = 4.5f;
constexpr int ring_segments = 48;

SceneObject& add_map_camera(World& world, SceneObject& home, MapView& view)
{
    SceneObject& object = world.create("Map Camera", &home);
    // The oblique view stands back from the player's start and looks down at it.
    object.transform().set_position({0.0f, CameraRepos::oblique_distance, -CameraRepos::oblique_distance});
    object.transform().set_euler_angles({CameraRepos::oblique_pitch, 0.0f, 0.0f});
    view.camera = &object.add_component<Camera>();
    view.repos = &object.add_component<CameraRepos>();
    view.handle = &object.add_component<CameraHandle>();
    view.repos->cam = view.camera;
    view.repos->CameraHandle = view.handle;
    return object;
}

SceneObject& add_player(World& world, SceneObject& home)
{
    SceneObject& player = world.create("PlayerTarget", &home);
    auto& marker = player.add_component<MeshRenderer>();
    marker.mesh = std::make_shared<const Mesh>(Mesh::marker(2.2f, 6.0f));
    marker.color = {0.16f, 0.48f, 0.95f, 1.0f};
    marker.shading = MeshRenderer::Shading::flat;
    // Not hidden under the landmarks' pins and start buttons as the player stands by them.
    marker.on_top = true;
    return player;
}

} // namespace

// A landmark as the area controllers and the landmark expect it: the
// marker with its collider, picture, glow and billboard; the tag panel
// (tagged "MapTag") above it; and the start button, two levels below the
// marker, tagged with its mission.
SceneObject& add_landmark(World& world, SceneObject& home, const MapData::Landmark& place, const char* group, const SceneContext& context)
{
    const ArtBook& art = *context.art;
    SceneObject& marker = world.create(std::string("Landmark ") + place.mission, &home);
    Vec3 ground = context.projection->to_map(place.where);
    marker.transform().set_position({ground.x, marker_height * 0.5f, ground.z});
    // Facing the camera turns the picture's left to the right: a mirrored
    // scale puts it back, for the panel and the button too.
    marker.transform().local_scale = {-marker_width, marker_height, 1.0f};
    marker.add_component<Collider>().size = {1.0f, 1.0f, 0.2f};
    marker.add_component<SpriteRenderer>().sprite = art.find(ArtBook::marker_waiting);
    auto& glow = marker.add_component<Halo>();
    glow.size = marker_width * 0.7f;
    glow.color = {1.0f, 0.72f, 0.36f, 0.55f};
    marker.add_component<BlinkLight>().blinkDuration = 0.8f;
    marker.add_component<MarkerBillboard>();

    SceneObject& panel = world.create(std::string("Tag ") + place.mission, &marker);
    panel.set_tag(std::string(Landmark::MapTag));
    // High enough over the marker that the landmark's name fits between them.
    panel.transform().local_position = {0.0f, 1.05f, 0.0f};
    SceneObject& button = world.create(std::string("Start ") + place.mission, &panel);
    button.set_tag(place.mission);
    button.transform().local_scale = {start_button_width / marker_width, start_button_height / marker_height, 1.0f};
    button.add_component<Collider>().size = {1.0f, 1.0f, 0.2f};
    button.add_component<SpriteRenderer>();
    panel.set_active(false);

    auto& landmark = marker.add_component<Landmark>();
    landmark.ID = group;
    landmark.MissionName = place.mission;
    landmark.Storename = place.storename;
    landmark.MissionTag = {art.find(ArtBook::marker_waiting), art.find(ArtBook::marker_done)};
    landmark.Tag = &panel;
    landmark.Tag_Btn = &button;
    landmark.Tag_BtnSprite = {art.find(ArtBook::tag_button_start), art.find(ArtBook::tag_button_in_mission),
        art.find(ArtBook::tag_button_done_or_closed)};
    // Shown by the story, not by the scene.
    marker.set_active(false);

    // Where to stand to start the mission, on the ground around the marker.
    SceneObject& reach = world.create(std::string("Reach ") + place.mission, &home);
    SceneObject& ring = world.create("Ring", &reach);
    ring.transform().set_position({ground.x, ground.y + 0.2f, ground.z});
    std::vector<Vec3> circle;
    for (int i = 0; i <= ring_segments; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / ring_segments;
        circle.push_back({mission_reach * std::cos(angle), 0.0f, mission_reach * std::sin(angle)});
    }
    auto& line = ring.add_component<MeshRenderer>();
    line.mesh = std::make_shared<const Mesh>(Mesh::ribbon(circle, 0.8f));
    line.color = {1.0f, 0.72f, 0.36f, 0.85f};
    line.shading = MeshRenderer::Shading::unlit;
    // Seen through the houses it runs behind.
    line.on_top = true;
    ring.set_active(false);
    auto& shown = reach.add_component<ReachRing>();
    shown.landmark = marker.get_component<Landmark>();
    shown.ring = &ring;
    return marker;
}

// The landmark's name on its marker's top edge, clear of the player's marker
// on the ground below, and, while its panel is open, the mission's state on
// the start button's top edge.
void label_landmark(World& world, SceneObject& canvas, const MapView& view, SceneObject& marker, const std::string& name)
{
    auto& scaler = *canvas.get_component<CanvasScaler>();
    Landmark& landmark = *marker.get_component<Landmark>();

    SceneObject& name_holder = ui::group(world, std::string("Name of ") + marker.name(), canvas, Place::fill());
    Text& title = ui::plate(world, "Name", name_holder, Place::centre({}, {360.0f, 64.0f}), std::string(name), 36.0f);
    auto& over_marker = name_holder.add_component<WorldLabel>();
    over_marker.target = &marker;
    over_marker.camera = view.camera;
    over_marker.label = &title.object();
    over_marker.scaler = &scaler;
    over_marker.keep_clear = &view.player->transform();
    over_marker.local_point = {0.0f, 0.5f, 0.0f};
    over_marker.offset = {0.0f, 34.0f};

    SceneObject& state_holder = ui::group(world, std::string("State of ") + marker.name(), canvas, Place::fill());
    landmark.Tag_txt = &ui::label(world, "Tag_txt", state_holder, Place::centre({}, {300.0f, 56.0f}), std::nullopt, 34.0f,
        ui::palette::paper);
    auto& over_button = state_holder.add_component<WorldLabel>();
    over_button.target = landmark.Tag_Btn;
    over_button.camera = view.camera;
    over_button.label = &landmark.Tag_txt->object();
    over_button.scaler = &scaler;
    over_button.keep_clear = &view.player->transform();
    over_button.local_point = {0.0f, 0.5f, 0.0f};
    over_button.offset = {0.0f, 30.0f};
}

// The way to where the story goes on, kept clear of the main interface's bar
// at the bottom.
void add_pointer(World& world, const MapView& view)
{
    // Over the map's names, which it must not pass under.
    SceneObject& canvas = ui::canvas(world, "MapPointer", map_pointer_order, view.home);
    constexpr Vec2 size{276.0f, 112.0f};
    SceneObject& holder = ui::group(world, "Way to the next landmark", canvas, Place::fill());
    Text& label = ui::plate(world, "Pointer", holder, Place::centre({}, size), std::nullopt, 32.0f, ui::palette::lantern_soft);
    auto& pointer = holder.add_component<LandmarkPointer>();
    pointer.MapCamera = view.camera;
    pointer.Way = view.way;
    pointer.Pointer = &label.object();
    pointer.Label = &label;
    pointer.scaler = canvas.get_component<CanvasScaler>();
    pointer.side_margin = size.x * 0.5f + 12.0f;
    pointer.top_margin = size.y * 0.5f + 150.0f;
    // Above the bar and the title box over it.
    pointer.bottom_margin = size.y * 0.5f + 440.0f;
    label.object().set_active(false);
}

MapView build_map_view(World& world, const SceneContext& context)
{
    MapView view;
    view.home = &world.create("_Home");
    SceneObject& map = world.create("Map", view.home);
    context.map->build(world, &map);
    add_map_camera(world, *view.home, view);
    view.player = &add_player(world, *view.home);
    const Vec3 start = context.projection->to_map(*context.map->start);
    view.player->transform().set_position(start);
    // The oblique view stands back from where the player starts.
    view.camera->object().transform().set_position(view.camera->object().transform().position() + start);
    view.repos->PlayerTarget = &view.player->transform();
    // Straight under the map view: a marker's parent has no parent, so a tap
    // on the marker itself is never taken for a start button.
    // The main area's missions at Jingtong, one stop up the line from Pingxi.
    for (std::string_view mission : Tandro::missions)
        view.landmarks.push_back(&add_landmark(world, *view.home, context.map->landmark(mission), main_area_group, context));

    // Under the main interface: the chat, the title box and every panel over
    // the map cover the map's labels.
    SceneObject& labels = ui::canvas(world, "MapLabels", map_labels_order, view.home);
    view.labels = &labels;
    view.way = &labels.add_component<Wayfinder>();
    view.way->PlayerTarget = &view.player->transform();
    for (std::size_t i = 0; i < view.landmarks.size(); ++i)
        view.way->MainArea.push_back({view.landmarks[i]->get_component<Landmark>(), context.map->landmark(Tandro::missions[i]).name});
    for (std::size_t i = 0; i < view.landmarks.size(); ++i)
        label_landmark(world, labels, view, *view.landmarks[i], context.map->landmark(Tandro::missions[i]).name);
    add_pointer(world, view);
    return view;
}

} // namespace pingxi
