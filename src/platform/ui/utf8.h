#pragma once

#include <cstddef>
#include <string_view>

namespace pingxi::utf8 {

// Characters here are code points. Bytes that continue a sequence count with
// the character before them, so malformed text never reads past its end.

// How many characters the text holds.
std::size_t length(std::string_view text);
// How many bytes the first `characters` characters take (all of them when
// the text is shorter).
std::size_t prefix_bytes(std::string_view text, std::size_t characters);

} // namespace pingxi::utf8
