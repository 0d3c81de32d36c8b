/*
 * Decodes UTF-8 strictly but counts characters loosely. read() is the one validator:
 * first_invalid() and decode() step through the text by the size it returns, and differ in what
 * they do at a bad byte, stop there or put in a substitute. length() and prefix_bytes() only ask
 * whether a byte has the continuation form 10xxxxxx, so on malformed text their count can differ
 * from the number of code points decode() gives.
 */
#include "platform/utf8.h"

namespace pingxi::utf8 {
namespace {

bool continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

} // namespace

std::optional<CodePoint> read(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return CodePoint{lead, 1};
    // The allowed range of the second byte narrows for the lead bytes that
    // could start an overlong form, a surrogate or too large a value.
    std::size_t size = 4;
    // The mask for a four-byte lead; the shorter forms replace it below. Traced for E4 BD A0: the
    // lead leaves 0x4, BD makes it 0x13D, A0 makes it 0x4F60.
    char32_t value = lead & 0x07;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        value = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead == 0xF0) {
        low = 0x90;
    } else if (lead == 0xF4) {
        high = 0x8F;
    } else if (lead < 0xF1 || lead > 0xF3) {
        // Left for this branch are 0x80 to 0xC1 (continuation bytes and two leads that could only
        // be overlong) and 0xF5 upwards, which would pass U+10FFFF.
        return std::nullopt;
    }
    // Has to come before the reads below, which go as far as text[at + size - 1].
    if (at + size > text.size())
        return std::nullopt;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high)
        return std::nullopt;
    for (std::size_t k = 1; k < size; ++k) {
        if (!continues(text[at + k]))
            return std::nullopt;
        value = (value << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    }
    return CodePoint{value, size};
}

std::optional<std::size_t> first_invalid(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const std::optional<CodePoint> point = read(text, at);
        if (!point)
            return at;
        at += point->size;
    }
    return std::nullopt;
}

std::u32string decode(std::string_view text)
{
    constexpr char32_t replacement = 0xFFFD;
    std::u32string out;
    // A code point takes at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        if (const std::optional<CodePoint> point = read(text, at)) {
            out.push_back(point->value);
            at += point->size;
        } else {
            // Just one byte is given up, so a good character after a broken one survives: E4 41
            // gives U+FFFD and then 'A'.
            out.push_back(replacement);
            ++at;
        }
    }
    return out;
}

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
        // Tested at the start of a character, before it is counted, so the cut falls after the
        // continuation bytes of the last one kept. For C3 A9 61 and one character the answer is 2.
        if (seen == characters)
            return i;
        ++seen;
    }
    return text.size();
}

} // namespace pingxi::utf8
