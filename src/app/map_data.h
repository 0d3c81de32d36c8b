#pragma once

#include "platform/location/map_projection.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pingxi {

class SceneObject;
class World;

// The map's lines: the river, the rail line, the roads, footpaths, stairs,
// station platforms, the street the line crosses and the footbridges, read
// from a GeoJSON file of line strings (longitude, latitude) whose properties
// give each a "kind" (river, rail, road, path, stairs, platform, crossing or
// bridge), a "name" and, if it differs from the kind's, a "width" in metres. Besides them: buildings (polygons raised to
// their "height"), hills (polygons rising to a peak of their "height") and
// named places (points, labelled on the map). Points are in map units.
//
// Beside the drawing, the story's places, in a file of their own so that the
// drawing can be made again without touching them: the landmarks with their
// missions and shops, the main area's start, the Pingxi area's check point
// and the bike-share stations. These stay in degrees.
struct MapData {
    enum class Kind { river, rail, road, path, stairs, platform, crossing, bridge };
    struct Line {
        Kind kind = Kind::road;
        std::string name;
        float width = 0.0f;
        std::vector<Vec3> points;
    };

    // Where the files lie in the content folder.
    static constexpr const char* content_file = "map/pingxi.geojson";
    static constexpr const char* places_file = "map/places.geojson";
    // How far the ground reaches past the outermost line, in metres.
    static constexpr float ground_margin = 400.0f;

    std::vector<Line> lines;

    // A footprint's outer ring, without the closing point, and its height in metres.
    struct Solid {
        enum class Shape { building, hill };
        Shape shape = Shape::building;
        std::string name;
        std::vector<Vec3> ring;
        float height = 0.0f;
    };
    std::vector<Solid> solids;
    struct Place {
        std::string name;
        Vec3 at{0.0f};
    };
    std::vector<Place> places;

    // A mission's landmark: kind "landmark", with its "mission", its "name"
    // and, for a shop the "Shop" table opens and closes, its "storename".
    struct Landmark {
        std::string mission;
        std::string name;
        GeoPosition where;
        std::string storename;
    };
    std::vector<Landmark> landmarks;
    // Kind "bike_station": its "name" as the bike-share service spells it.
    struct BikeStation {
        std::string name;
        GeoPosition where;
    };
    std::vector<BikeStation> bike_stations;
    // Kind "start": where a first run puts the player.
    std::optional<GeoPosition> start;
    // Kind "area_check": the Pingxi area starts within reach of it.
    std::optional<GeoPosition> area_check;

    // The landmark of a mission; load() makes sure every mission has one.
    const Landmark& landmark(std::string_view mission) const;

    // Null, with `error` saying where, when the text is not such a file.
    static std::optional<MapData> parse(std::string_view geojson, const MapProjection& projection, std::string& error);
    // Both files of the content folder; null, with `error` saying what is
    // wrong, when one cannot be read or a place the story needs is missing.
    static std::optional<MapData> load(const std::filesystem::path& content_dir, const MapProjection& projection, std::string& error);

    // Adds "Ground" and one object per line, named after it, under `parent`
    // (null: the top of the scene), each with a mesh to draw.
    void build(World& world, SceneObject* parent) const;
};

} // namespace pingxi
