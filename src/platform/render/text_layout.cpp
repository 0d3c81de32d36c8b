/*
 * Turns UTF-8 text into code points and splits these into lines that fit a width measured by the
 * caller's advance function. The ranges in a TextLine index the decoded string, not the UTF-8
 * bytes, so that string has to be kept beside its lines. Neither function holds state between
 * calls.
 */
#include "platform/render/text_layout.h"

namespace pingxi {

std::u32string decode_utf8(std::string_view utf8)
{
    constexpr char32_t replacement = 0xfffd;
    std::u32string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t codepoint = 0;
        if (lead < 0x80) {
            codepoint = lead;
        } else if ((lead & 0xe0) == 0xc0) {
            extra = 1;
            codepoint = lead & 0x1f;
        } else if ((lead & 0xf0) == 0xe0) {
            extra = 2;
            codepoint = lead & 0x0f;
        } else if ((lead & 0xf8) == 0xf0) {
            extra = 3;
            codepoint = lead & 0x07;
        } else {
            out.push_back(replacement);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text fails here, before a byte past the end is
        // read.
        bool valid = i + static_cast<std::size_t>(extra) < utf8.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xc0) != 0x80)
                valid = false;
            else
                codepoint = (codepoint << 6) | (next & 0x3f);
        }
        // Overlong forms, surrogates and values past Unicode are refused too.
        static constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (!valid || codepoint < least[extra] || codepoint > 0x10ffff || (codepoint >= 0xd800 && codepoint <= 0xdfff)) {
            out.push_back(replacement);
            // Steps over the lead byte alone, so that a good character right after a broken one
            // survives: E2 82 41 gives U+FFFD, U+FFFD, A.
            ++i;
            continue;
        }
        out.push_back(codepoint);
        i += 1 + extra;
    }
    return out;
}

std::vector<TextLine> break_lines(
    const std::u32string& text, int max_width, const std::function<int(char32_t)>& advance)
{
    std::vector<TextLine> lines;
    TextLine line;
    // The last space on the line: where a break goes if a word overflows.
    std::size_t space = std::u32string::npos;
    int width_before_space = 0;

    std::size_t i = 0;
    // Ends the line at i; the character there (a line feed or a space) goes with the break.
    auto break_at_consumed = [&] {
        line.end = i;
        lines.push_back(line);
        line = {i + 1, i + 1, 0};
        space = std::u32string::npos;
        ++i;
    };
    while (i < text.size()) {
        const char32_t c = text[i];
        if (c == U'\n') {
            break_at_consumed();
            continue;
        }
        const int width = advance(c);
        // The test against line.begin lets a character wider than the limit stand alone on a line;
        // without it the loop would never move on.
        if (max_width > 0 && line.width + width > max_width && i > line.begin) {
            if (c == U' ') {
                break_at_consumed();
                continue;
            }
            // With a limit of 5 and advances of 1, "ab cdef" overflows at e: the line [0, 2) of
            // width 2 is stored, then c and d are measured again as the start of the next line.
            if (space != std::u32string::npos) {
                lines.push_back({line.begin, space, width_before_space});
                line.begin = space + 1;
                line.width = 0;
                for (std::size_t k = line.begin; k < i; ++k)
                    line.width += advance(text[k]);
            } else {
                line.end = i;
                lines.push_back(line);
                line = {i, i, 0};
            }
            space = std::u32string::npos;
            continue; // this character again, on the new line
        }
        if (c == U' ') {
            space = i;
            width_before_space = line.width;
        }
        line.width += width;
        ++i;
    }
    // Reached for empty text too, so there is at least one line, and text ending in a line feed
    // ends with an empty one.
    line.end = text.size();
    lines.push_back(line);
    return lines;
}

} // namespace pingxi
