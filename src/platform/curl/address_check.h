#pragma once

#include <string>
#include <string_view>

namespace pingxi {

// Whether a file:// address may stand for a service (a fixture on disk).
enum class FileAddresses { refused, allowed };

// Why a service's address cannot be used, or empty when it can: https, or
// plain http to this machine only, since what the requests carry (passwords,
// sessions) must not cross a network in the clear.
std::string address_error(std::string_view address, FileAddresses files);

} // namespace pingxi
