/*
 * Turns GeoJSON text into lines in map units and those lines into coloured meshes in the world.
 * parse() checks each feature and stops at the first bad one, so a caller gets a whole map or
 * none. One table of looks joins both halves: parse() takes kind, default width and height from
 * it, and build() takes the colour.
 */
#include "app/render_map_data.h"

#include "platform/render/mesh_renderer.h"
#include "platform/world.h"

#include <nlohmann/json.hpp>

#include <glm/common.hpp>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

namespace pingxi {

namespace {

struct KindLook {
    const char* name;
    MapData::Kind kind;
    float width;  // metres
    float height; // above the ground, so that crossings layer in this order
    Color color;
};

// The heights keep overlapping ribbons apart: where a road crosses the river it lies 0.05 above
// it, and the rail lies 0.05 above the road. The ground itself is at 0.
constexpr KindLook looks[] = {
    {"river", MapData::Kind::river, 18.0f, 0.05f, {0.36f, 0.60f, 0.82f, 1.0f}},
    {"road", MapData::Kind::road, 7.0f, 0.10f, {0.86f, 0.84f, 0.78f, 1.0f}},
    {"rail", MapData::Kind::rail, 4.0f, 0.15f, {0.42f, 0.33f, 0.28f, 1.0f}},
};
constexpr Color ground_color{0.55f, 0.70f, 0.45f, 1.0f};

// Falls back to the first row, the river's, for a kind that has no row of its own.
const KindLook& look_of(MapData::Kind kind)
{
    for (const KindLook& look : looks)
        if (look.kind == kind)
            return look;
    return looks[0];
}

} // namespace

std::optional<MapData> MapData::parse(std::string_view geojson, const MapProjection& projection, std::string& error)
{
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    const nlohmann::json document = nlohmann::json::parse(geojson, nullptr, false);
    if (document.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    if (!document.is_object() || !document.contains("features") || !document["features"].is_array()) {
        error = "not a GeoJSON feature collection";
        return std::nullopt;
    }
    MapData map;
    const auto& features = document["features"];
    for (std::size_t i = 0; i < features.size(); ++i) {
        // Counted from 1 for the reader: the first feature in the array is "feature 1".
        const std::string where = "feature " + std::to_string(i + 1) + ": ";
        const auto& feature = features[i];
        const auto* properties = feature.is_object() && feature.contains("properties") ? &feature["properties"] : nullptr;
        const auto* geometry = feature.is_object() && feature.contains("geometry") ? &feature["geometry"] : nullptr;
        if (!properties || !properties->is_object() || !geometry || !geometry->is_object()) {
            error = where + "needs properties and a geometry";
            return std::nullopt;
        }
        Line line;
        const KindLook* look = nullptr;
        const std::string kind = properties->value("kind", "");
        for (const KindLook& known : looks)
            if (kind == known.name)
                look = &known;
        if (!look) {
            error = where + "its kind must be river, rail or road, not '" + kind + "'";
            return std::nullopt;
        }
        line.kind = look->kind;
        // A line without a name is called after its kind, such as "river", and build() gives its
        // object the same name.
        line.name = properties->value("name", kind);
        line.width = look->width;
        if (properties->contains("width")) {
            const auto& width = (*properties)["width"];
            if (!width.is_number() || width.get<float>() <= 0.0f) {
                error = where + "its width must be a number of metres above 0";
                return std::nullopt;
            }
            line.width = width.get<float>();
        }
        if (geometry->value("type", "") != "LineString" || !geometry->contains("coordinates")
            || !(*geometry)["coordinates"].is_array()) {
            error = where + "its geometry must be a LineString";
            return std::nullopt;
        }
        for (const auto& coordinate : (*geometry)["coordinates"]) {
            if (!coordinate.is_array() || coordinate.size() < 2 || !coordinate[0].is_number() || !coordinate[1].is_number()) {
                error = where + "each point must be [longitude, latitude]";
                return std::nullopt;
            }
            // The file puts longitude first, GeoPosition latitude first. [121.7, 25.0] becomes
            // latitude 25.0 and longitude 121.7; written the wrong way round it would give
            // latitude 121.7 and be turned away just below. Any third number, an altitude, is
            // ignored.
            const GeoPosition position{coordinate[1].get<double>(), coordinate[0].get<double>()};
            if (std::abs(position.latitude) > 90.0 || std::abs(position.longitude) > 180.0) {
                error = where + "a point lies off the earth (is it [longitude, latitude]?)";
                return std::nullopt;
            }
            Vec3 point = projection.to_map(position);
            // Overrides the projected height, so that the whole line lies flat in its kind's
            // layer.
            point.y = look->height;
            line.points.push_back(point);
        }
        if (line.points.size() < 2) {
            error = where + "a line needs two points or more";
            return std::nullopt;
        }
        map.lines.push_back(std::move(line));
    }
    return map;
}

std::optional<MapData> MapData::load(const std::filesystem::path& file, const MapProjection& projection, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "no map file at " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An error then reads as the path, the feature's number and the reason, in that order.
    auto map = parse(text.str(), projection, error);
    if (!map)
        error = file.string() + ": " + error;
    return map;
}

void MapData::build(World& world, SceneObject* parent) const
{
    auto add = [&](const std::string& name, Mesh mesh, Vec3 position, Color color) {
        auto& object = world.create(name, parent);
        object.transform().local_position = position;
        auto& renderer = object.add_component<MeshRenderer>();
        renderer.mesh = std::make_shared<const Mesh>(std::move(mesh));
        renderer.color = color;
    };

    // Starts from a square around the map's origin, so a map without lines still gets ground, 800
    // by 800. That square stays part of the ground however far off the lines lie.
    Vec3 low{-ground_margin, 0.0f, -ground_margin};
    Vec3 high{ground_margin, 0.0f, ground_margin};
    for (const Line& line : lines)
        for (const Vec3& point : line.points) {
            low = glm::min(low, point - Vec3(ground_margin));
            high = glm::max(high, point + Vec3(ground_margin));
        }
    const Vec3 centre = (low + high) * 0.5f;
    // A single line from x 0 to x 1000 at z 0 gives x from -400 to 1400 and z from -400 to 400:
    // ground of 1800 by 800 centred on x 500. The margin also spreads low and high in y, but y is
    // not used.
    add("Ground", Mesh::ground({high.x - low.x, high.z - low.z}), {centre.x, 0.0f, centre.z}, ground_color);
    // The points are already in map units, so the object's own position stays at zero; any offset
    // here would shift the line off the ground.
    for (const Line& line : lines)
        add(line.name, Mesh::ribbon(line.points, line.width), Vec3(0.0f), look_of(line.kind).color);
}

} // namespace pingxi
