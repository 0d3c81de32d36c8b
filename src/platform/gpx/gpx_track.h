#pragma once

#include "platform/location/geo_position.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pingxi {

// The points of a GPX file's tracks (or, without tracks, its routes), in
// order, each with its time when the file gives one.
struct GpxTrack {
    struct Point {
        GeoPosition position;
        std::optional<double> time; // seconds since 1970, UTC
    };
    std::vector<Point> points;

    // Null, with `error` naming the line, when the text is not a GPX file
    // with at least one point.
    static std::optional<GpxTrack> parse(std::string_view xml, std::string& error);
    static std::optional<GpxTrack> load(const std::filesystem::path& file, std::string& error);
};

} // namespace pingxi
