#include "platform/render/text_layout.h"

namespace pingxi {

namespace {

bool closes_a_phrase(char32_t c)
{
    return std::u32string_view(U"。，、．！？；：」』）】》〉,.!?;:)").find(c) != std::u32string_view::npos;
}

} // namespace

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
        if (max_width > 0 && line.width + width > max_width && i > line.begin) {
            if (c == U' ') {
                break_at_consumed();
                continue;
            }
            if (space != std::u32string::npos) {
                lines.push_back({line.begin, space, width_before_space});
                line.begin = space + 1;
                line.width = 0;
                for (std::size_t k = line.begin; k < i; ++k)
                    line.width += advance(text[k]);
            } else {
                // A line does not begin with closing punctuation: the
                // character before it goes down with it.
                std::size_t at = i;
                if (closes_a_phrase(c) && at > line.begin + 1) {
                    --at;
                    line.width -= advance(text[at]);
                }
                line.end = at;
                lines.push_back(line);
                line = {at, at, 0};
                i = at;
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
    line.end = text.size();
    lines.push_back(line);
    return lines;
}

} // namespace pingxi
