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
struct MapData {
    enum class Kind { river, rail, road, path, stairs, platform, crossing, bridge };
    struct Line {
        Kind kind = Kind::road;
        std::string name;
        float width = 0.0f;
        std::vector<Vec3> points;
    };

    // Where the file lies in the content folder.
    static constexpr const char* content_file = "map/pingxi.geojson";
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

    // Null, with `error` saying where, when the text is not such a file.
    static std::optional<MapData> parse(std::string_view geojson, const MapProjection& projection, std::string& error);
    static std::optional<MapData> load(const std::filesystem::path& file, const MapProjection& projection, std::string& error);

    // Adds "Ground" and one object per line, named after it, under `parent`
    // (null: the top of the scene), each with a mesh to draw.
    void build(World& world, SceneObject* parent) const;
};

} // namespace pingxi
