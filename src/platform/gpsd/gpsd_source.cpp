/*
 * Follows a gpsd daemon's JSON stream and keeps the last position it reported. connect() opens the
 * session and asks for reports; each update() drains the socket into pending_, cuts it at line
 * ends and hands every whole line to position_in(). Lines without a usable fix leave the earlier
 * position standing.
 */
#include "platform/gpsd/gpsd_source.h"

#include <gps.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>

#include <cmath>

namespace pingxi {

GpsdSource::GpsdSource(std::unique_ptr<gps_data_t> data) : data_(std::move(data)) {}

std::unique_ptr<GpsdSource> GpsdSource::connect(const std::string& host, const std::string& port, std::string& error)
{
    auto data = std::make_unique<gps_data_t>();
    if (gps_open(host.c_str(), port.c_str(), data.get()) != 0) {
        error = "no gpsd answers at " + host + ":" + port + " (" + gps_errstr(errno) + ")";
        return nullptr;
    }
    // No GpsdSource exists yet whose destructor would close the session, so this path closes it
    // itself.
    if (gps_stream(data.get(), WATCH_ENABLE | WATCH_JSON, nullptr) != 0) {
        error = "gpsd at " + host + ":" + port + " refused to send positions";
        gps_close(data.get());
        return nullptr;
    }
    return std::unique_ptr<GpsdSource>(new GpsdSource(std::move(data)));
}

GpsdSource::~GpsdSource()
{
    gps_stream(data_.get(), WATCH_DISABLE, nullptr);
    gps_close(data_.get());
}

std::optional<GeoPosition> GpsdSource::update(float)
{
    // The reports are read here, line by line: libgps's own reader can loop
    // for ever on a malformed report, which would freeze the frame loop.
    constexpr std::size_t longest_report = 64 * 1024;
    char buffer[4096];
    // Stops when nothing is waiting, and also on an error or a closed connection; the last
    // position is then returned as before.
    for (ssize_t got; (got = ::recv(data_->gps_fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) {
        pending_.append(buffer, static_cast<std::size_t>(got));
        // One read may bring several reports or part of one. The unfinished rest stays in pending_
        // for the next read.
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            if (const auto position = position_in(std::string_view(pending_).substr(0, end)))
                last_ = position;
            pending_.erase(0, end + 1);
        }
        // Bounds the memory that a line without an end can take.
        if (pending_.size() > longest_report)
            pending_.clear();
    }
    return last_;
}

std::optional<GeoPosition> GpsdSource::position_in(std::string_view report)
{
    // With exceptions off, malformed text gives a discarded value, which is not an object and is
    // refused below.
    const auto json = nlohmann::json::parse(report, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    const auto kind = json.find("class");
    const auto mode = json.find("mode");
    const auto latitude = json.find("lat");
    const auto longitude = json.find("lon");
    // The order matters: each iterator is compared with end() before it is dereferenced.
    if (kind == json.end() || *kind != "TPV" || mode == json.end() || !mode->is_number_integer() || *mode < MODE_2D
        || latitude == json.end() || !latitude->is_number() || longitude == json.end() || !longitude->is_number())
        return std::nullopt;
    const double lat = latitude->get<double>();
    const double lon = longitude->get<double>();
    if (!std::isfinite(lat) || !std::isfinite(lon))
        return std::nullopt;
    return GeoPosition{lat, lon};
}

} // namespace pingxi
