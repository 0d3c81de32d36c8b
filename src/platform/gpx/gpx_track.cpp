/*
 * Reads GPX text into one flat list of points. load() fetches the file and passes its text to
 * parse(), which checks the root element and collects points through read_points(). The first bad
 * point or time ends the reading: the caller gets no track, and `error` names the line.
 */
#include "platform/gpx/gpx_track.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

namespace pingxi {

namespace {

// An ISO 8601 time as GPX writes it: 2024-05-01T08:00:00Z, maybe with
// fractions of a second and an offset instead of the Z.
std::optional<double> parse_time(const char* text)
{
    // %n stores how many characters were read but is not counted in the result, so a full match
    // returns 6.
    std::tm fields{};
    int consumed = 0;
    if (std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%n", &fields.tm_year, &fields.tm_mon, &fields.tm_mday, &fields.tm_hour,
            &fields.tm_min, &fields.tm_sec, &consumed)
        != 6)
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0, so 2024-05 becomes 124 and 4.
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    // timegm takes the fields as UTC, so the result does not depend on this machine's time zone.
    double seconds = static_cast<double>(timegm(&fields));
    const char* rest = text + consumed;
    if (*rest == '.' || *rest == ',') {
        // For ".25" this adds 2 * 0.1 and then 5 * 0.01.
        double scale = 0.1;
        for (++rest; *rest >= '0' && *rest <= '9'; ++rest, scale /= 10.0)
            seconds += (*rest - '0') * scale;
    }
    // A time without any zone is taken as UTC.
    if (*rest == 'Z' || *rest == '\0')
        return seconds;
    int hours = 0, minutes = 0;
    if ((*rest == '+' || *rest == '-') && std::sscanf(rest + 1, "%2d:%2d", &hours, &minutes) == 2) {
        // A zone ahead of UTC has the later clock, so its offset is taken away: 10:00:00+02:00 is
        // 08:00:00Z.
        const double offset = hours * 3600.0 + minutes * 60.0;
        return *rest == '+' ? seconds - offset : seconds + offset;
    }
    return std::nullopt;
}

std::string at_line(int line) { return "line " + std::to_string(line) + ": "; }

// Adds the points named `point_name` under each `list_name` > `segment_name`
// (the segment level is skipped when `segment_name` is null).
bool read_points(const tinyxml2::XMLElement& gpx, const char* list_name, const char* segment_name, const char* point_name,
    GpxTrack& track, std::string& error)
{
    for (const auto* list = gpx.FirstChildElement(list_name); list; list = list->NextSiblingElement(list_name)) {
        // Without a segment name the list element stands in as its own single segment, and the
        // step to nullptr ends the loop after one pass.
        for (const auto* segment = segment_name ? list->FirstChildElement(segment_name) : list; segment;
             segment = segment_name ? segment->NextSiblingElement(segment_name) : nullptr) {
            for (const auto* point = segment->FirstChildElement(point_name); point; point = point->NextSiblingElement(point_name)) {
                GpxTrack::Point read;
                if (point->QueryDoubleAttribute("lat", &read.position.latitude) != tinyxml2::XML_SUCCESS
                    || point->QueryDoubleAttribute("lon", &read.position.longitude) != tinyxml2::XML_SUCCESS) {
                    error = at_line(point->GetLineNum()) + "a point needs numbers in lat and lon";
                    return false;
                }
                // Written as a negated <= so that NaN, which fails every comparison, is refused
                // too. Exactly 90 and 180 are allowed.
                if (!(std::fabs(read.position.latitude) <= 90.0) || !(std::fabs(read.position.longitude) <= 180.0)) {
                    error = at_line(point->GetLineNum()) + "the point lies off the earth";
                    return false;
                }
                // A missing or empty time leaves the point untimed, but a time that cannot be read
                // refuses the whole file.
                if (const auto* time = point->FirstChildElement("time"); time && time->GetText()) {
                    read.time = parse_time(time->GetText());
                    if (!read.time) {
                        error = at_line(time->GetLineNum()) + "cannot read the time " + time->GetText();
                        return false;
                    }
                }
                // Points of all tracks and segments follow one another in document order, with no
                // mark where a segment ended.
                track.points.push_back(read);
            }
        }
    }
    return true;
}

} // namespace

std::optional<GpxTrack> GpxTrack::parse(std::string_view xml, std::string& error)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        error = at_line(document.ErrorLineNum()) + "not well-formed XML (" + document.ErrorName() + ")";
        return std::nullopt;
    }
    const tinyxml2::XMLElement* gpx = document.RootElement();
    if (!gpx || std::string_view(gpx->Name()) != "gpx") {
        error = at_line(gpx ? gpx->GetLineNum() : 1) + "not a GPX file (its root is not <gpx>)";
        return std::nullopt;
    }
    GpxTrack track;
    if (!read_points(*gpx, "trk", "trkseg", "trkpt", track, error))
        return std::nullopt;
    // Routes are read only when the tracks gave no points, so the two never mix. A faulty track
    // point fails above without trying the routes.
    if (track.points.empty() && !read_points(*gpx, "rte", nullptr, "rtept", track, error))
        return std::nullopt;
    if (track.points.empty()) {
        error = "the file has no track or route points";
        return std::nullopt;
    }
    return track;
}

std::optional<GpxTrack> GpxTrack::load(const std::filesystem::path& file, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the track " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file leaves the text empty, and parse() then reports the error.
    text << in.rdbuf();
    auto track = parse(text.str(), error);
    if (!track)
        error = file.string() + " " + error;
    return track;
}

} // namespace pingxi
