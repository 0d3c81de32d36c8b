/*
 * Gives each bike-share station in the map data a marker standing on the map, a name plate among
 * the landmarks' labels and an information panel on a canvas of its own. The YouBikeInformation on
 * the marker ties these together: it holds the panel, its texts, the map's camera and, where there
 * is one, the service to ask. The view's home, labels, camera and player are used while building,
 * so they must be set up before the call.
 */
#include "app/scenes/bike_stations.h"

#include "app/art/ArtBook.h"
#include "app/art/story_end_art.h"
#include "app/map_data.h"
#include "app/scenes/BikeStateTint.h"
#include "app/scenes/WorldLabel.h"
#include "app/scenes/map_scene_parts.h"
#include "app/scenes/ui_builder.h"
#include "map/BikeShare.h"
#include "map/Landmark.h"
#include "map/MarkerBillboard.h"
#include "map/YouBikeInformation.h"
#include "platform/collider.h"
#include "platform/location/map_projection.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/world.h"

namespace pingxi {

namespace {

constexpr float marker_width = 7.0f;
// Together with the width this keeps the marker at 4 to 5.
constexpr float marker_height = 8.75f;

} // namespace

void add_bike_stations(World& world, const SceneContext& context, const MapView& view)
{
    const ArtBook& art = *context.art;
    // One canvas holds all the stations' panels; they share the same place on it, 250 from the
    // top.
    SceneObject& canvas = ui::canvas(world, "BikeInfo", bike_info_order, view.home);
    // The names lie with the landmarks' names, and go by their canvas's scale.
    CanvasScaler* labels_scaler = view.labels->get_component<CanvasScaler>();
    const std::vector<MapData::BikeStation>& stations = context.map->bike_stations;
    for (std::size_t number = 0; number < stations.size(); ++number) {
        const MapData::BikeStation& station = stations[number];
        SceneObject& marker = world.create(std::string("YouBike ") + station.name, view.home);
        const Vec3 ground = context.projection->to_map(station.where);
        // Raised by half its height, 4.375, so that a picture centred on the object has its foot
        // at height 0. The projected point gives only x and z.
        marker.transform().set_position({ground.x, marker_height * 0.5f, ground.z});
        // The negative x mirrors the picture left to right; the marker is still 7 wide.
        marker.transform().local_scale = {-marker_width, marker_height, 1.0f};
        marker.add_component<Collider>().size = {1.0f, 1.0f, 0.2f};
        marker.add_component<SpriteRenderer>().sprite = art.find(story_end_art::marker_bike);
        marker.add_component<MarkerBillboard>();

        // The name lies with the landmarks' names, under the chat and the bar.
        SceneObject& holder = ui::group(world, std::string("Name of YouBike ") + station.name, *view.labels, Place::fill());
        Text& title = ui::plate(world, "Name", holder, Place::centre({}, {300.0f, 56.0f}), std::string("YouBike ") + station.name, 30.0f,
            ui::palette::lantern_soft);
        // Sits on the holder and is given the plate as its label, so hiding the plate alone leaves
        // this component's own object active.
        auto& over_marker = holder.add_component<WorldLabel>();
        over_marker.target = &marker;
        over_marker.camera = view.camera;
        over_marker.label = &title.object();
        over_marker.scaler = labels_scaler;
        // The address of the player's transform, not a copy of its position, so it stays current
        // as the player moves.
        over_marker.keep_clear = &view.player->transform();
        over_marker.offset = {0.0f, -80.0f};

        Image& panel = ui::panel(world, std::string("Panel YouBike ") + station.name, canvas, Place::top(250.0f, {960.0f, 440.0f}),
            ui::palette::night);
        // The same tag the landmarks' code defines, so a search by that tag finds these panels
        // too.
        panel.object().set_tag(std::string(Landmark::MapTag));
        ui::label(world, "Heading", panel.object(), Place::top(24.0f, {880.0f, 60.0f}), std::string("YouBike 微笑單車"), 36.0f,
            ui::palette::lantern_soft, Text::Alignment::middle_left);
        auto& information = marker.add_component<YouBikeInformation>();
        // The scene's guess of its place in the service's list.
        information.Number = static_cast<int>(number);
        information.StationName = station.name;
        // The station's place as the map data gives it, not the projected point used for the
        // marker.
        information.Where = station.where;
        information.Name = &ui::label(world, "Name", panel.object(), Place::top(94.0f, {880.0f, 80.0f}), station.name, 52.0f,
            ui::palette::paper, Text::Alignment::middle_left);
        // A dash stands here until a state is written.
        information.State = &ui::label(world, "State", panel.object(), Place::top(184.0f, {880.0f, 80.0f}), std::string("—"), 56.0f,
            ui::palette::terminal, Text::Alignment::middle_left);
        // Given the very text that the information holds as its State, so both work on one line
        // and need no other link.
        panel.object().add_component<BikeStateTint>().State = information.State;
        information.Updated = &ui::label(world, "Updated", panel.object(), {.anchor = {0.0f, 1.0f}, .pivot = {0.0f, 1.0f}, .at = {40.0f, -280.0f}, .size = {680.0f, 90.0f}}, std::string(), 30.0f,
            Color{0.75f, 0.75f, 0.78f, 1.0f}, Text::Alignment::middle_left);
        // The close button's handler refers to the panel object itself, which outlives this turn
        // of the loop; a local captured by reference would not.
        SceneObject& shown = panel.object();
        ui::button(world, "Close", shown, {.anchor = {1.0f, 0.0f}, .pivot = {1.0f, 0.0f}, .at = {-30.0f, 30.0f}, .size = {170.0f, 135.0f}},
            ui::palette::dusk, "關閉", [&shown] { shown.set_active(false); });
        information.Tag = &shown;
        information.MapCamera = view.camera;
        // The service is optional. Without it these three members keep their defaults, and the
        // station still gets its marker, name and panel.
        if (context.bikes) {
            information.http = context.bikes->http;
            information.url = context.bikes->address;
            information.feed = context.bikes->feed;
        }
        // Hidden only after everything in it is built and wired. Each panel has its own state, and
        // its close button hides no other.
        shown.set_active(false);
    }
}

} // namespace pingxi
