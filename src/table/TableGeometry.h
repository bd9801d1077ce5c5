#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Point.h"
#include "platform/display/Rect.h"
#include "table/BetSlot.h"
#include "table/DropRule.h"

namespace roulette {

// Sizes of the American table in layout units. The defaults make the 1000 x 330 table that its
// picture is drawn at: 70 x 70 number cells, 0 and 00 each 60 wide and one and a half rows high,
// "2 to 1" boxes 80 wide, and the dozens and the even-money bets in two 50-high bands under the
// numbers. The board places and scales the table where its picture stands in the layout. A
// dragged chip's centre stays one and a half chip widths from the stage's left and top edges
// and half a width from the others, so the table must stand clear of them: at full size from
// (12, 262) the areas of 0 and 00 end before that line, which is why screen 4 shows the table
// at 0.94 of this size from (72, 274).
struct TableDimensions {
    Point origin{0, 0};  // top-left corner of the table in board coordinates
    double padding = 10;
    double zeroWidth = 60;
    double cellWidth = 70;
    double rowHeight = 70;
    double columnBetWidth = 80;  // wider than a cell, so a number's own box stays its own
    double dozenHeight = 50;
    double outsideHeight = 50;
};

// A drawn box of the table: a number, 0, 00, a column, a dozen or an even-money bet.
struct TableCell {
    std::string key;
    Rect rect;
};

struct TableTile {
    const BetSlot* slot;
    Point anchor;  // where a chip on the slot lies; drop distances are measured from it
    Rect area;     // where a dragged chip counts as over the tile
};

// The table laid out from one description: the drawn cells, and for each of the 161 tiles its
// anchor and area. Anchors of the inside bets are on the shared edges and crossings of the cells
// they cover (streets, six-lines and line_0 on the bottom edge). Areas of the numbers and the
// inside bets are the largest rectangles around their anchors in which no other anchor is
// nearer, so a chip whose centre lies in a tile's area lands on that tile whatever its size;
// the outside bets (columns, dozens, even money) count over their whole box.
class TableGeometry {
  public:
    explicit TableGeometry(const TableDimensions& dimensions = {});

    const TableDimensions& dimensions() const { return dimensions_; }
    // The whole table picture, padding included.
    Rect bounds() const;
    // The 3 x 12 block of numbers.
    Rect numberGrid() const;
    const std::vector<TableCell>& cells() const { return cells_; }
    const TableCell* cell(std::string_view key) const;

    // The 159 wire slots in index order, then split_0_2 and split_2_37: the order in which the
    // board registers its tiles, which settles ties of the drop rule.
    const std::vector<TableTile>& tiles() const { return tiles_; }
    const TableTile* tile(std::string_view key) const;
    // Anchor and area of each tile, in registration order, for the drop rule.
    const std::vector<TileShape>& shapes() const { return shapes_; }

    // Tiles whose area holds the point (edges included), in registration order.
    std::vector<const TableTile*> tileAt(Point point) const;
    // The tile a chip with these bounds lands on, or nullptr.
    const TableTile* landingTile(const Rect& chip) const;

  private:
    void layOutCells();
    void layOutTiles();
    Rect numberCell(unsigned number) const;

    TableDimensions dimensions_;
    std::vector<TableCell> cells_;
    std::vector<TableTile> tiles_;
    std::vector<TileShape> shapes_;
};

}  // namespace roulette
