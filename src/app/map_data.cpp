/*
 * Reads the map from GeoJSON and builds it as coloured meshes in the world. MapData::load puts two
 * files through parse: the first supplies the lines, solids and places, the second the landmarks,
 * bike stations and the two special points, which are moved into the first map. It also checks
 * that each mission has a landmark, and landmark() relies on that. Afterwards build lays a ground
 * and adds one object for each line and solid. The table of looks serves both halves: parse takes
 * widths and heights from it, build the colours.
 */
#include "app/map_data.h"

#include "platform/render/mesh_renderer.h"
#include "platform/world.h"
#include "story/Tandro.h"
#include "story/Tandro_PingXi.h"

#include <nlohmann/json.hpp>

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

namespace pingxi {

namespace {

// How one kind of line is drawn. `name` is matched against the feature's "kind" property, and
// `width` is only a default that a feature's own "width" replaces.
struct KindLook {
    const char* name;
    MapData::Kind kind;
    float width;  // metres
    float height; // above the ground, so that crossings layer in this order
    Color color;
};

// The heights, not the order of the rows, decide what lies on top: a road at 0.10 covers a river
// at 0.05, and a bridge at 0.20 covers both. The first row is also what look_of falls back on.
constexpr KindLook looks[] = {
    {"river", MapData::Kind::river, 18.0f, 0.05f, {0.36f, 0.60f, 0.82f, 1.0f}},
    {"road", MapData::Kind::road, 7.0f, 0.10f, {0.86f, 0.84f, 0.78f, 1.0f}},
    {"path", MapData::Kind::path, 2.5f, 0.11f, {0.93f, 0.88f, 0.70f, 1.0f}},
    {"stairs", MapData::Kind::stairs, 2.5f, 0.12f, {0.62f, 0.60f, 0.58f, 1.0f}},
    {"platform", MapData::Kind::platform, 3.5f, 0.13f, {0.74f, 0.74f, 0.76f, 1.0f}},
    {"rail", MapData::Kind::rail, 4.0f, 0.15f, {0.42f, 0.33f, 0.28f, 1.0f}},
    {"crossing", MapData::Kind::crossing, 6.5f, 0.17f, {0.96f, 0.80f, 0.26f, 1.0f}},
    {"bridge", MapData::Kind::bridge, 2.5f, 0.20f, {0.78f, 0.30f, 0.24f, 1.0f}},
};
constexpr Color ground_color{0.55f, 0.70f, 0.45f, 1.0f};
constexpr Color building_color{0.88f, 0.82f, 0.72f, 1.0f};
constexpr Color hill_color{0.38f, 0.56f, 0.36f, 1.0f};
constexpr float building_height = 7.0f;

// A footprint raised to its height: a flat roof over a building, a peak over
// the middle of a hill. Footprints are convex enough for a fan from their middle.
Mesh raised(const MapData::Solid& solid)
{
    Mesh mesh;
    Vec3 middle{0.0f};
    for (const Vec3& corner : solid.ring)
        middle += corner;
    // The plain average of the corners, so the ring must not be empty; parse lets no solid through
    // with fewer than three.
    middle /= static_cast<float>(solid.ring.size());
    const auto n = static_cast<std::uint32_t>(solid.ring.size());
    for (const Vec3& corner : solid.ring)
        mesh.vertices.push_back({corner.x, 0.0f, corner.z});
    // The ground ring holds vertices 0 to n-1. A building adds a roof ring from n to 2n-1 and the
    // roof's middle at 2n; a hill adds only its peak, at n. For a building with four corners, the
    // last side has i = 3 and j = 0, which gives the wall triangles {3, 0, 4} and {3, 4, 7} and
    // the roof triangle {8, 4, 7}. No floor is made.
    if (solid.shape == MapData::Solid::Shape::building) {
        for (const Vec3& corner : solid.ring)
            mesh.vertices.push_back({corner.x, solid.height, corner.z});
        mesh.vertices.push_back({middle.x, solid.height, middle.z});
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t j = (i + 1) % n;
            mesh.triangles.push_back({i, j, n + j});
            mesh.triangles.push_back({i, n + j, n + i});
            mesh.triangles.push_back({2 * n, n + j, n + i});
        }
    } else {
        mesh.vertices.push_back({middle.x, solid.height, middle.z});
        for (std::uint32_t i = 0; i < n; ++i)
            mesh.triangles.push_back({i, (i + 1) % n, n});
    }
    // Comes last because the bounds depend on all the vertices.
    mesh.compute_bounds();
    return mesh;
}

// Finds the row for a kind already parsed. Lines get their kind from a row of the table, so the
// fallback matters only for a kind that has no row.
const KindLook& look_of(MapData::Kind kind)
{
    for (const KindLook& look : looks)
        if (look.kind == kind)
            return look;
    return looks[0];
}

} // namespace

// All or nothing: the first bad feature gives null, with `error` counting features from 1. It
// should be empty on entry, because the place branch looks at it to see whether point_of has
// already explained a failure.
std::optional<MapData> MapData::parse(std::string_view geojson, const MapProjection& projection, std::string& error)
{
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // instead.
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
        const std::string where = "feature " + std::to_string(i + 1) + ": ";
        const auto& feature = features[i];
        const auto* properties = feature.is_object() && feature.contains("properties") ? &feature["properties"] : nullptr;
        const auto* geometry = feature.is_object() && feature.contains("geometry") ? &feature["geometry"] : nullptr;
        if (!properties || !properties->is_object() || !geometry || !geometry->is_object()) {
            error = where + "needs properties and a geometry";
            return std::nullopt;
        }
        // A feature without a kind gets an empty one, matches no branch below and ends at the
        // error that lists the kinds.
        const std::string kind = properties->value("kind", "");
        auto point_of = [&](const nlohmann::json& coordinate, Vec3& point) {
            if (!coordinate.is_array() || coordinate.size() < 2 || !coordinate[0].is_number() || !coordinate[1].is_number()) {
                error = where + "each point must be [longitude, latitude]";
                return false;
            }
            // GeoJSON puts longitude first and GeoPosition latitude first, hence the swapped
            // indexes: [121.5, 25.0] becomes latitude 25.0, longitude 121.5. The range check below
            // notices a pair written the wrong way round only when the longitude is beyond 90
            // degrees.
            const GeoPosition position{coordinate[1].get<double>(), coordinate[0].get<double>()};
            if (std::abs(position.latitude) > 90.0 || std::abs(position.longitude) > 180.0) {
                error = where + "a point lies off the earth (is it [longitude, latitude]?)";
                return false;
            }
            point = projection.to_map(position);
            return true;
        };
        // A size in metres, when the feature gives one; `size` keeps its default otherwise.
        auto metres = [&](const char* name, float& size) {
            // A missing size is no error, so the caller must put the default into `size` before
            // the call.
            if (!properties->contains(name))
                return true;
            const auto& value = (*properties)[name];
            if (!value.is_number() || value.get<float>() <= 0.0f) {
                error = where + "its " + name + " must be a number of metres above 0";
                return false;
            }
            size = value.get<float>();
            return true;
        };
        const std::string type = geometry->value("type", "");
        const auto* coordinates = geometry->contains("coordinates") ? &(*geometry)["coordinates"] : nullptr;
        // These four kinds keep their latitude and longitude and are not projected, unlike places,
        // lines and solids, which go through point_of into map coordinates.
        if (kind == "landmark" || kind == "bike_station" || kind == "start" || kind == "area_check") {
            if (type != "Point" || !coordinates || !coordinates->is_array() || coordinates->size() < 2
                || !(*coordinates)[0].is_number() || !(*coordinates)[1].is_number()) {
                error = where + "a " + kind + "'s geometry must be a Point of [longitude, latitude]";
                return std::nullopt;
            }
            const GeoPosition at{(*coordinates)[1].get<double>(), (*coordinates)[0].get<double>()};
            if (std::abs(at.latitude) > 90.0 || std::abs(at.longitude) > 180.0) {
                error = where + "a point lies off the earth (is it [longitude, latitude]?)";
                return std::nullopt;
            }
            const std::string name = properties->value("name", "");
            // Neither needs a name. If one is given twice, the later feature wins.
            if (kind == "start" || kind == "area_check") {
                (kind == "start" ? map.start : map.area_check) = at;
                continue;
            }
            if (name.empty()) {
                error = where + "a " + kind + " needs a name";
                return std::nullopt;
            }
            if (kind == "bike_station") {
                map.bike_stations.push_back({name, at});
                continue;
            }
            const std::string mission = properties->value("mission", "");
            if (mission.empty()) {
                error = where + "a landmark needs the mission it starts";
                return std::nullopt;
            }
            // A missing "storename" is kept as an empty string. Two landmarks for one mission are
            // both stored, and landmark() returns the earlier.
            map.landmarks.push_back({mission, name, at, properties->value("storename", "")});
            continue;
        }
        if (kind == "place") {
            Place place{properties->value("name", ""), Vec3(0.0f)};
            if (type != "Point" || !coordinates || !point_of(*coordinates, place.at)) {
                // A bad coordinate has had its error set by point_of; only a wrong type or missing
                // coordinates leave it empty.
                if (error.empty())
                    error = where + "a place's geometry must be a Point";
                return std::nullopt;
            }
            map.places.push_back(std::move(place));
            continue;
        }
        if (kind == "building" || kind == "hill") {
            Solid solid;
            solid.shape = kind == "hill" ? Solid::Shape::hill : Solid::Shape::building;
            solid.name = properties->value("name", kind);
            solid.height = building_height;
            if (!metres("height", solid.height))
                return std::nullopt;
            if (type != "Polygon" || !coordinates || !coordinates->is_array() || coordinates->empty()
                || !(*coordinates)[0].is_array()) {
                error = where + "its geometry must be a Polygon";
                return std::nullopt;
            }
            // Only the outer ring is read; further rings, which GeoJSON uses for holes, are
            // ignored.
            for (const auto& coordinate : (*coordinates)[0]) {
                Vec3 point;
                if (!point_of(coordinate, point))
                    return std::nullopt;
                solid.ring.push_back(point);
            }
            // GeoJSON closes a ring with its first point again.
            if (solid.ring.size() > 1 && solid.ring.front() == solid.ring.back())
                solid.ring.pop_back();
            // Counted after the closing point is dropped, so a triangle written as four points,
            // the last repeating the first, passes with three corners.
            if (solid.ring.size() < 3) {
                error = where + "a footprint needs three corners or more";
                return std::nullopt;
            }
            map.solids.push_back(std::move(solid));
            continue;
        }
        Line line;
        const KindLook* look = nullptr;
        for (const KindLook& known : looks)
            if (kind == known.name)
                look = &known;
        if (!look) {
            error = where + "its kind must be river, rail, road, path, stairs, platform, crossing, bridge, building, hill, place, landmark, bike_station, start or area_check, not '" + kind + "'";
            return std::nullopt;
        }
        line.kind = look->kind;
        line.name = properties->value("name", kind);
        line.width = look->width;
        if (!metres("width", line.width))
            return std::nullopt;
        if (geometry->value("type", "") != "LineString" || !geometry->contains("coordinates")
            || !(*geometry)["coordinates"].is_array()) {
            error = where + "its geometry must be a LineString";
            return std::nullopt;
        }
        for (const auto& coordinate : (*geometry)["coordinates"]) {
            Vec3 point;
            if (!point_of(coordinate, point))
                return std::nullopt;
            // Lifts the point to its kind's layer; the ribbon in build is made from these points
            // as they are.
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

std::optional<MapData> MapData::load(const std::filesystem::path& content_dir, const MapProjection& projection, std::string& error)
{
    // Reads and parses one file, and puts its path before parse's message so that the reader knows
    // which of the two files to mend.
    auto read = [&](const char* name) -> std::optional<MapData> {
        const std::filesystem::path file = content_dir / name;
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = "no map file at " + file.string();
            return std::nullopt;
        }
        std::ostringstream text;
        text << in.rdbuf();
        auto map = parse(text.str(), projection, error);
        if (!map)
            error = file.string() + ": " + error;
        return map;
    };
    std::optional<MapData> map = read(content_file);
    if (!map)
        return std::nullopt;
    std::optional<MapData> story = read(places_file);
    if (!story)
        return std::nullopt;
    const std::string in_places = (content_dir / places_file).string() + ": ";
    // parse leaves both optional because the first file needs neither. They are demanded only
    // here, of the places file.
    if (!story->start || !story->area_check) {
        error = in_places + "needs a \"start\" and an \"area_check\" point";
        return std::nullopt;
    }
    // Both stories' missions go into one list, so a mission added to either must also get a
    // landmark in the places file, or the map will not load.
    std::vector<std::string_view> missions(std::begin(Tandro::missions), std::end(Tandro::missions));
    missions.insert(missions.end(), Tandro_PingXi::missions.begin(), Tandro_PingXi::missions.end());
    for (std::string_view mission : missions)
        if (std::none_of(story->landmarks.begin(), story->landmarks.end(), [&](const Landmark& l) { return l.mission == mission; })) {
            error = in_places + "has no landmark for " + std::string(mission);
            return std::nullopt;
        }
    // Replaces whatever the first file gave for these four. Lines, solids and places in the second
    // file are not carried over.
    map->landmarks = std::move(story->landmarks);
    map->bike_stations = std::move(story->bike_stations);
    map->start = story->start;
    map->area_check = story->area_check;
    return map;
}

const MapData::Landmark& MapData::landmark(std::string_view mission) const
{
    // The result is dereferenced without a check, so `mission` must have a landmark. load makes
    // sure of that for the missions of both stories; a map that came from parse alone has no such
    // assurance.
    return *std::find_if(landmarks.begin(), landmarks.end(), [&](const Landmark& l) { return l.mission == mission; });
}

void MapData::build(World& world, SceneObject* parent) const
{
    // Makes one object with its own mesh and colour. The mesh is moved into a shared pointer to
    // const, so it is not changed after this.
    auto add = [&](const std::string& name, Mesh mesh, Vec3 position, Color color) {
        auto& object = world.create(name, parent);
        object.transform().local_position = position;
        auto& renderer = object.add_component<MeshRenderer>();
        renderer.mesh = std::make_shared<const Mesh>(std::move(mesh));
        renderer.color = color;
    };

    // Starts as a square around the origin, so a map without lines still has a ground. Only lines
    // widen it; solids are not counted. With a margin of 100, one line from x = 0 to x = 500 gives
    // a low of -100 and a high of 600: a ground 700 wide, centred on 250.
    Vec3 low{-ground_margin, 0.0f, -ground_margin};
    Vec3 high{ground_margin, 0.0f, ground_margin};
    for (const Line& line : lines)
        for (const Vec3& point : line.points) {
            low = glm::min(low, point - Vec3(ground_margin));
            high = glm::max(high, point + Vec3(ground_margin));
        }
    const Vec3 centre = (low + high) * 0.5f;
    add("Ground", Mesh::ground({high.x - low.x, high.z - low.z}), {centre.x, 0.0f, centre.z}, ground_color);
    // Line points and solid corners are already in map coordinates, so these objects sit at the
    // origin; only the ground is moved to its centre.
    for (const Line& line : lines)
        add(line.name, Mesh::ribbon(line.points, line.width), Vec3(0.0f), look_of(line.kind).color);
    for (const Solid& solid : solids)
        add(solid.name, raised(solid), Vec3(0.0f), solid.shape == Solid::Shape::hill ? hill_color : building_color);
}

} // namespace pingxi
