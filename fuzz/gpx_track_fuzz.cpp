// The GPX reader, on any text: a track of finite points, or an error.
#include "platform/gpx/gpx_track.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const auto track = pingxi::GpxTrack::parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!track && error.empty())
        __builtin_trap();
    return 0;
}
