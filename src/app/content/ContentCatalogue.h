#pragma once

#include <string_view>
#include <vector>

namespace pingxi {

// The one list of the content-table cells that the game reads, so that a
// missing line is found by the content check instead of by a player who sees
// an empty chat row. A reader that starts reading new cells adds them here.
struct ContentCatalogue {
    // What an empty cell means: a gap in the story, or an answer button
    // left out (a question with two answers), so long as one is left.
    enum class Blank { gap, hides_answer };

    // Cells (row, first_column) to (row, last_column) of a table.
    struct CellSpan {
        std::string_view table;
        int row;
        int first_column;
        int last_column;
        std::string_view reader;
        Blank blank = Blank::gap;
    };

    // A landmark that stands for a shop: its `Storename` must be listed in
    // the "Shop" table with an open mark, or the landmark stays closed.
    struct ShopLandmark {
        std::string_view Storename;
        std::string_view MissionName;
    };

    // An item or photograph of the content files that the scenes hand to a
    // component, by its `ID`.
    struct AssetUse {
        std::string_view ID;
        std::string_view user;
    };

    // A place the story sends the player to by its name: the map must name it.
    struct MapPlace {
        std::string_view name;
        std::string_view user;
    };

    static const std::vector<CellSpan>& cells();
    static const std::vector<ShopLandmark>& shops();
    static const std::vector<AssetUse>& items();
    static const std::vector<AssetUse>& polaroids();
    static const std::vector<MapPlace>& map_places();
    // Every single cell of cells(), plus the name and mark of each shop.
    static int cell_count();
};

} // namespace pingxi
