#pragma once

#include <string_view>

namespace pingxi {

// Whether a URL's host is this machine, where plain http is no risk.
inline bool is_loopback_host(std::string_view host)
{
    const bool ipv4_loopback = host.starts_with("127.") && host.find_first_not_of("0123456789.") == std::string_view::npos;
    return host == "localhost" || host == "[::1]" || ipv4_loopback;
}

} // namespace pingxi
