/*
 * Follows a gpsd daemon's stream of JSON reports and keeps the last position they gave. Connecting
 * finishes the steps that can fail before an object exists, so each object holds an open stream
 * for its destructor to stop and close. An update reads what has already arrived, without waiting,
 * and returns the remembered position, which stays through reports without a fix and through read
 * failures.
 */
#include "platform/location/gpsd_source.h"

#include <gps.h>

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
    if (gps_stream(data.get(), WATCH_ENABLE | WATCH_JSON, nullptr) != 0) {
        error = "gpsd at " + host + ":" + port + " refused to send positions";
        // No object owns the connection yet, so no destructor would close it.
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
    while (gps_waiting(data_.get(), 0)) {
        if (gps_read(data_.get(), nullptr, 0) < 0)
            break;
        if (const auto position = position_of(*data_))
            last_ = position;
    }
    return last_;
}

std::optional<GeoPosition> GpsdSource::position_of(const gps_data_t& data)
{
    const gps_fix_t& fix = data.fix;
    // A 2D fix is enough, as the altitude is not used.
    if (fix.mode >= MODE_2D && std::isfinite(fix.latitude) && std::isfinite(fix.longitude))
        return GeoPosition{fix.latitude, fix.longitude};
    return std::nullopt;
}

std::optional<GeoPosition> GpsdSource::position_in(std::string report)
{
    gps_data_t data{};
    if (gps_unpack(report.data(), &data) < 0)
        return std::nullopt;
    return position_of(data);
}

} // namespace pingxi
