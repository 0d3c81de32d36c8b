// The headless script reader, on any text.
#include "app/headless_script.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const auto commands = pingxi::HeadlessScript::parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    // A failed parse must give a reason; the trap turns a silent failure into a crash that the
    // fuzzer reports.
    if (!commands && error.empty())
        __builtin_trap();
    return 0;
}
