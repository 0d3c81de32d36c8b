/*
 * Turns a cell of the cached objective table into a finished line by replacing its marks with a
 * place name and a rounded distance.
 */
#include "state/ObjectiveCells.h"

#include "state/LoadGoogle.h"

#include <cmath>

namespace pingxi {

namespace {

void fill(std::string& text, std::string_view mark, std::string_view value)
{
    // The search goes on behind the inserted value; a value that contained the mark itself would
    // otherwise be replaced without end.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
}

} // namespace

std::string ObjectiveCells::line(Cell cell, std::string_view place, std::optional<float> metres)
{
    std::string text = LoadGoogle::ReadObjective(cell.row, cell.column).value_or("");
    fill(text, place_mark, place);
    if (metres)
        fill(text, metres_mark, std::to_string(std::lround(*metres)));
    return text;
}

std::string ObjectiveCells::too_far_by(std::optional<std::string> said, float metres)
{
    return said.value_or("") + line(too_far, {}, metres);
}

} // namespace pingxi
