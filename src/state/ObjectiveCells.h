#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace pingxi {

// Where the lines of the objective table are, as (row, column), and how
// their places are filled in: "{地點}" by a place's name, "{距離}" by whole
// metres.
struct ObjectiveCells {
    struct Cell {
        int row;
        int column;
    };
    static constexpr Cell metres_left{1, 1};
    static constexpr Cell arrived{1, 2};
    static constexpr Cell too_far{1, 3};
    static constexpr Cell listen{2, 1};
    static constexpr Cell open_map{3, 1};
    static constexpr Cell go_to{4, 1};
    // The mission's hint while it runs, a row each from this one in the order below.
    static constexpr int first_mission_row = 5;
    static constexpr std::array<std::string_view, 11> missions{"MissionTutorial1", "MissionTutorial2", "MissionRAvaCafe",
        "MissionPingXi01", "MissionPingXi02", "MissionPingXi03", "MissionPingXi04", "MissionPingXi05", "MissionPingXi06",
        "MissionPingXi07", "MissionPingXi08"};
    static constexpr Cell area_name{16, 1};
    static constexpr Cell go_to_area{16, 2};
    static constexpr Cell area_title{16, 3};
    static constexpr Cell all_done{17, 1};

    static constexpr std::string_view place_mark = "{地點}";
    static constexpr std::string_view metres_mark = "{距離}";

    // The cell's text from the cached table, its marks filled in; empty
    // while the table has not arrived.
    static std::string line(Cell cell, std::string_view place = {}, std::optional<float> metres = std::nullopt);
    // A story line saying that the player is too far away, with how far.
    static std::string too_far_by(std::optional<std::string> said, float metres);
};

} // namespace pingxi
