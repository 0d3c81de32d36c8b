#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pingxi::utf8 {

// The one reading of UTF-8 in the game: text from content files, typed text
// and drawn text all go through here.

// A well-formed sequence: no overlong form, no surrogate, nothing above
// U+10FFFF. `size` is how many bytes it takes.
struct CodePoint {
    char32_t value = 0;
    std::size_t size = 0;
};

// The code point whose sequence starts at `at`; nothing when the bytes there
// do not start a well-formed sequence (or `at` is at the end).
std::optional<CodePoint> read(std::string_view text, std::size_t at);

// Offset of the first byte that does not start a well-formed sequence.
std::optional<std::size_t> first_invalid(std::string_view text);

// The text as code points; each byte that does not start a well-formed
// sequence becomes U+FFFD, so that text from outside never breaks drawing.
std::u32string decode(std::string_view text);

// For editing and revealing text by characters. Bytes that continue a
// sequence count with the character before them, so malformed text never
// reads past its end.

// How many characters the text holds.
std::size_t length(std::string_view text);
// How many bytes the first `characters` characters take (all of them when
// the text is shorter).
std::size_t prefix_bytes(std::string_view text, std::size_t characters);

} // namespace pingxi::utf8
