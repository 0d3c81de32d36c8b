// The gpsd JSON reports, as the location source reads them.
#include "platform/gpsd/gpsd_source.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto position = pingxi::GpsdSource::position_in(std::string_view(reinterpret_cast<const char*>(data), size));
    if (position && !(std::isfinite(position->latitude) && std::isfinite(position->longitude)))
        __builtin_trap();
    return 0;
}
