#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pingxi {

// One line of laid-out text: the code points [begin, end) and their width.
struct TextLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    int width = 0;
};

// Breaks text into lines no wider than `max_width` (no limit when it is 0 or
// less): at line breaks, after the last space that fits, or, for Chinese and
// unbroken runs, between any two characters, though never just before a
// closing punctuation mark. A space at a break is dropped.
std::vector<TextLine> break_lines(
    const std::u32string& text, int max_width, const std::function<int(char32_t)>& advance);

} // namespace pingxi
