#pragma once

#include "platform/location/location_source.h"

#include <memory>
#include <string>
#include <string_view>

struct gps_data_t;

namespace pingxi {

// A GPS receiver through a running gpsd. The position is the latest fix of at
// least two dimensions; none until the first arrives.
class GpsdSource : public LocationSource {
public:
    static constexpr const char* default_host = "localhost";
    static constexpr const char* default_port = "2947";

    // Null, with `error` saying so, when no daemon answers there.
    static std::unique_ptr<GpsdSource> connect(const std::string& host, const std::string& port, std::string& error);
    ~GpsdSource() override;
    GpsdSource(const GpsdSource&) = delete;
    GpsdSource& operator=(const GpsdSource&) = delete;

    // Reads what the daemon has sent, without waiting.
    std::optional<GeoPosition> update(float dt) override;
    // The position in one report line of the daemon's JSON: a TPV report
    // with a fix of at least two dimensions.
    static std::optional<GeoPosition> position_in(std::string_view report);

private:
    explicit GpsdSource(std::unique_ptr<gps_data_t> data);

    std::unique_ptr<gps_data_t> data_;
    std::optional<GeoPosition> last_;
    std::string pending_;
};

} // namespace pingxi
