#pragma once

#include <string>
#include <string_view>

namespace pingxi::tables {

// Text from outside (a path, a name) as it may go into a log line: control
// characters and backslashes escaped (\n, \x1b, \\), so that no client can
// forge a line or a terminal sequence.
std::string log_text(std::string_view text);

} // namespace pingxi::tables
