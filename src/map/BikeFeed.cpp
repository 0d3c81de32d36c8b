/*
 * Turns the JSON bodies of three kinds of bike-share feed into one common list of stations. One
 * table row ties a kind to its name, its paths and its reader, so a caller can pick a kind by
 * name, ask for the paths and pass the bodies back in that same order. The bodies are all parsed
 * before the row's reader builds stations from them with small field readers, which return nothing
 * for a value they can't use. A body of the wrong shape costs the whole list, while an unusable
 * entry may only lose its name, so later stations keep their positions.
 */
#include "map/BikeFeed.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

namespace pingxi {

namespace {

using Json = nlohmann::json;

std::optional<int> count(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    long long value = -1;
    // The library calls an unsigned number an integer too, so this test must stand before the
    // signed one to catch it.
    if (found->is_number_unsigned()) {
        // Read unsigned first: a count past the signed range must not wrap.
        const auto unsigned_value = found->get<std::uint64_t>();
        if (unsigned_value > static_cast<std::uint64_t>(BikeFeed::max_count))
            return std::nullopt;
        value = static_cast<long long>(unsigned_value);
    } else if (found->is_number_integer())
        value = found->get<long long>();
    else if (found->is_string()) {
        const std::string& text = found->get_ref<const std::string&>();
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be the number: "12" gives 12, while "12a" stops early, " 12" fails
        // at the space and a number too long for the type reports an error.
        if (error != std::errc() || end != text.data() + text.size() || text.empty())
            return std::nullopt;
    } else
        return std::nullopt;
    // Signed and text values are bounded only here; -1 from either is turned away like any other
    // negative.
    if (value < 0 || value > BikeFeed::max_count)
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<std::string> text(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

// A flag given as true/false, 1/0 or "1"/"0".
std::optional<bool> flag(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    if (found->is_boolean())
        return found->get<bool>();
    // A number above 1 is no flag: "1" gives true, 0 gives false, 2 gives nothing, which leaves
    // the choice of a default to the caller.
    if (const std::optional<int> number = count(object, key); number && *number <= 1)
        return *number == 1;
    return std::nullopt;
}

std::optional<std::int64_t> seconds(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer())
        return std::nullopt;
    return found->get<std::int64_t>();
}

// A latitude or longitude in degrees, as a JSON number or as text holding one.
std::optional<double> degrees(const Json& object, const char* key, double limit)
{
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    // Text is read as JSON reads a number, whatever the locale.
    const Json number = found->is_string() ? Json::parse(found->get_ref<const std::string&>(), nullptr, false) : *found;
    // Text that isn't JSON parses to a discarded value, which is no number, so it leaves here
    // without an exception; so do null and true.
    if (!number.is_number())
        return std::nullopt;
    const double value = number.get<double>();
    if (!std::isfinite(value) || std::abs(value) > limit)
        return std::nullopt;
    return value;
}

std::optional<GeoPosition> place(const Json& object, const char* latitude_key, const char* longitude_key)
{
    const std::optional<double> latitude = degrees(object, latitude_key, 90.0);
    const std::optional<double> longitude = degrees(object, longitude_key, 180.0);
    // Half a position is no position: one bad coordinate drops both.
    if (!latitude || !longitude)
        return std::nullopt;
    return GeoPosition{*latitude, *longitude};
}

// "2024-05-01 08:00:00" in Taiwan's time (UTC+8), as the YouBike feed writes it.
std::optional<std::int64_t> taipei_time(const Json& object, const char* key)
{
    const std::optional<std::string> written = text(object, key);
    if (!written)
        return std::nullopt;
    std::tm when{};
    int year = 0;
    int month = 0;
    // All six fields must be read; a bare day without a time gives fewer and is refused. Whatever
    // follows the seconds is ignored.
    if (std::sscanf(written->c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &year, &month, &when.tm_mday, &when.tm_hour, &when.tm_min, &when.tm_sec) != 6)
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0, so 2024 is stored as 124 and May as 4.
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    // timegm takes the fields as UTC whatever the machine's own zone, and the eight hours then
    // come off: 08:00 in Taipei is 00:00 UTC.
    return static_cast<std::int64_t>(timegm(&when)) - 8 * 3600;
}

// An array of station objects, each read into its station by `read_entry`;
// an entry of another kind keeps its place, unread.
template <class ReadEntry>
std::optional<std::vector<BikeStation>> read_array(const Json& body, ReadEntry read_entry)
{
    if (!body.is_array())
        return std::nullopt;
    std::vector<BikeStation> stations;
    for (const Json& entry : body) {
        BikeStation station;
        if (entry.is_object())
            read_entry(entry, station);
        // Pushed even when the entry was not an object: the station then has its defaults and no
        // name, and the index still matches the feed's.
        stations.push_back(std::move(station));
    }
    return stations;
}

void read_rent_data(const Json& entry, BikeStation& station)
{
    station.name = text(entry, "name");
    // A count that cannot be read counts 0.
    const int docks = count(entry, "SumSpace").value_or(0);
    const int parking = count(entry, "ParkingSpaces").value_or(0);
    station.bikes = docks - parking;
    station.free_docks = parking;
}

void read_youbike2(const Json& entry, BikeStation& station)
{
    static constexpr std::string_view prefix = "YouBike2.0_";
    const std::optional<int> bikes = count(entry, "available_rent_bikes");
    const std::optional<int> free = count(entry, "available_return_bikes");
    station.name = text(entry, "sna");
    if (station.name && station.name->starts_with(prefix))
        station.name->erase(0, prefix.size());
    // Must follow the reading of the name above, which would otherwise set it again. The remaining
    // fields are still filled, so the missing name is the only mark of such an entry.
    if (!bikes || !free)
        station.name.reset(); // an entry without its counts is not read
    station.bikes = bikes.value_or(0);
    station.free_docks = free.value_or(0);
    station.in_service = flag(entry, "act").value_or(true);
    station.reported_at = taipei_time(entry, "srcUpdateTime");
    // The second key is a fallback, tried only when the first is absent or can't be read.
    if (!station.reported_at)
        station.reported_at = taipei_time(entry, "updateTime");
    station.where = place(entry, "latitude", "longitude");
}

// Finds the array at data.stations, or null if any step is missing or of another type. The pointer
// leads into the given document and lasts no longer than it does.
const Json* gbfs_stations(const Json& file)
{
    if (!file.is_object())
        return nullptr;
    const auto data = file.find("data");
    if (data == file.end() || !data->is_object())
        return nullptr;
    const auto list = data->find("stations");
    return list != data->end() && list->is_array() ? &*list : nullptr;
}

// Joins two files on station_id: names and places come from the first, counts, flags and times
// from the second. The result follows the order of the first, and a station found only in the
// second is left out.
std::optional<std::vector<BikeStation>> read_gbfs(const Json& information, const Json& status)
{
    const Json* names = gbfs_stations(information);
    const Json* states = gbfs_stations(status);
    if (!names || !states)
        return std::nullopt;
    std::map<std::string, const Json*> by_id;
    for (const Json& state : *states)
        if (state.is_object())
            if (const std::optional<std::string> id = text(state, "station_id"))
                by_id[*id] = &state;
    const std::optional<std::int64_t> file_time = seconds(status, "last_updated");
    std::vector<BikeStation> stations;
    for (const Json& entry : *names) {
        BikeStation station;
        const std::optional<std::string> id = entry.is_object() ? text(entry, "station_id") : std::nullopt;
        const auto state = id ? by_id.find(*id) : by_id.end();
        if (state != by_id.end()) {
            const std::optional<int> bikes = count(*state->second, "num_bikes_available");
            const std::optional<int> docks = count(*state->second, "num_docks_available");
            // Both counts are needed before anything is filled in, so a station with no state, or
            // with one count missing, stays nameless at its place.
            if (bikes && docks) {
                station.name = text(entry, "name");
                station.bikes = *bikes;
                station.free_docks = *docks;
                // Either flag at false takes the station out of service; a flag that is missing or
                // unreadable counts as true.
                station.in_service = flag(*state->second, "is_renting").value_or(true) && flag(*state->second, "is_installed").value_or(true);
                station.reported_at = seconds(*state->second, "last_reported");
                // A station without its own time takes that of the whole status file, which may
                // itself be missing.
                if (!station.reported_at)
                    station.reported_at = file_time;
                station.where = place(entry, "lat", "lon");
            }
        }
        stations.push_back(std::move(station));
    }
    return stations;
}

// A feed's bodies, parsed, one a path, in the order of its paths.
using Reader = std::optional<std::vector<BikeStation>> (*)(const std::vector<Json>& bodies);

struct Feed {
    BikeFeed::Kind kind;
    std::string_view name; // as --bikes-feed and ?bikes-feed= take it
    std::vector<std::string> paths;
    Reader read;
};

// The one list of feeds: the names, the paths and the reading all come from it.
const std::vector<Feed>& feeds()
{
    static const std::vector<Feed> all = {
        {BikeFeed::Kind::rent_data, "rent-data", {"/OpenService/Bike/BikeRentData"},
            [](const std::vector<Json>& bodies) { return read_array(bodies[0], read_rent_data); }},
        {BikeFeed::Kind::youbike2, "youbike2", {"/youbike_immediate.json"},
            [](const std::vector<Json>& bodies) { return read_array(bodies[0], read_youbike2); }},
        {BikeFeed::Kind::gbfs, "gbfs", {"/station_information.json", "/station_status.json"},
            [](const std::vector<Json>& bodies) { return read_gbfs(bodies[0], bodies[1]); }},
    };
    return all;
}

// The result is dereferenced unchecked, so each Kind needs its row in the table: add both
// together. The reference stays valid because the table is static and constant.
const Feed& feed(BikeFeed::Kind kind)
{
    return *std::find_if(feeds().begin(), feeds().end(), [kind](const Feed& row) { return row.kind == kind; });
}

} // namespace

std::optional<BikeFeed::Kind> BikeFeed::kind_named(std::string_view name)
{
    for (const Feed& row : feeds())
        if (row.name == name)
            return row.kind;
    return std::nullopt;
}

std::string BikeFeed::names()
{
    std::string list;
    // With three rows the separators are nothing, ", " and " or ", giving "rent-data, youbike2 or
    // gbfs".
    for (std::size_t i = 0; i < feeds().size(); ++i)
        list += (i == 0 ? "" : i + 1 == feeds().size() ? " or " : ", ") + std::string(feeds()[i].name);
    return list;
}

std::vector<std::string> BikeFeed::paths(Kind kind) { return feed(kind).paths; }

std::optional<std::vector<BikeStation>> BikeFeed::read(Kind kind, const std::vector<std::string>& bodies)
{
    const Feed& row = feed(kind);
    // The readers index the bodies without checking, gbfs up to bodies[1], so the number must
    // match the row's paths before one is called.
    if (bodies.size() != row.paths.size())
        return std::nullopt;
    std::vector<Json> parsed;
    for (const std::string& body : bodies) {
        // With exceptions turned off, a body that fails to parse, an empty one included, comes
        // back discarded, and the whole read gives nothing.
        parsed.push_back(Json::parse(body, nullptr, false));
        if (parsed.back().is_discarded())
            return std::nullopt;
    }
    return row.read(parsed);
}

} // namespace pingxi
