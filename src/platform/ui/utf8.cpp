/*
 * Counts and cuts UTF-8 text by taking each byte not of the form 10xxxxxx as the start of a
 * character.
 */
#include "platform/ui/utf8.h"

namespace pingxi::utf8 {
namespace {

bool continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

} // namespace

std::size_t length(std::string_view text)
{
    std::size_t count = 0;
    for (char byte : text)
        if (!continues(byte))
            ++count;
    return count;
}

std::size_t prefix_bytes(std::string_view text, std::size_t characters)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (continues(text[i]))
            continue;
        // Waiting for the next starting byte keeps the last character whole: for "éa" and 1, i is
        // 2.
        if (seen == characters)
            return i;
        ++seen;
    }
    return text.size();
}

} // namespace pingxi::utf8
