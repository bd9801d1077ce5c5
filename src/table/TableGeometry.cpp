/*
 * Builds the table in two passes whose order matters: the constructor first fixes a box for each
 * drawn cell, then derives an anchor and a drop area for each catalogue slot, looking the cells up
 * by key. Inside bets get a starting rectangle from the cells they cover, which is then cut back
 * against the anchors of the other tiles. The finished anchors and areas are copied into a second
 * list with the same indices, so an index from the drop rule picks the matching tile. The
 * remaining methods only read this result.
 */
#include "table/TableGeometry.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "table/SlotCatalogue.h"
#include "table/WheelNumbers.h"

namespace roulette {

namespace {

struct Span {
    double lo;
    double hi;
};

// normal points from a tile's anchor to a rival anchor, so the points that satisfy the inequality
// are at least as near to the tile's own anchor.
struct HalfPlane {  // normal . p <= limit
    Point normal;
    double limit;
};

// Absorbs rounding in lengths, squared distances, dot products and areas alike, so cells that
// merely touch do not count as overlapping.
constexpr double kTolerance = 1e-7;
// Each side of a candidate rectangle takes 17 positions between the natural edge and the anchor,
// so one search tries 289 pairs.
constexpr int kSearchSteps = 16;

// Left to right as the boxes are drawn. A slot finds its box by the same key; without a match it
// would be laid out from the cells it covers instead.
const std::array<const char*, 6> kEvenMoneyKeys{"first_1to18", "even", "red",
                                                "black",       "odd",  "first_19to36"};

double dot(Point a, Point b) {
    return a.x * b.x + a.y * b.y;
}

Point centreOf(const Rect& r) {
    return DropRule::centreOf(r);
}

// Along one axis: the stretch the covered cells share, else the stretch between their centres.
template <typename Lo, typename Len>
Span sharedOrBetween(const std::vector<Rect>& cells, Lo lo, Len len, bool& shared) {
    // Two cells one above the other, y 80 to 150 and 150 to 220, share no height, so their centres
    // give 115 to 185; their equal x ranges are kept whole.
    Span common{lo(cells.front()), lo(cells.front()) + len(cells.front())};
    Span centres{common.lo + len(cells.front()) / 2, common.lo + len(cells.front()) / 2};
    for (const Rect& r : cells) {
        common.lo = std::max(common.lo, lo(r));
        common.hi = std::min(common.hi, lo(r) + len(r));
        centres.lo = std::min(centres.lo, lo(r) + len(r) / 2);
        centres.hi = std::max(centres.hi, lo(r) + len(r) / 2);
    }
    shared = common.hi - common.lo > kTolerance;
    return shared ? common : centres;
}

// Where the covered cells meet along one axis: the middle of what they share, or the line
// where they touch.
template <typename Lo, typename Len>
double meetingPoint(const std::vector<Rect>& cells, Lo lo, Len len) {
    double from = lo(cells.front());
    double to = from + len(cells.front());
    for (const Rect& r : cells) {
        from = std::max(from, lo(r));
        to = std::min(to, lo(r) + len(r));
    }
    // When the cells touch, both ends are the same line; when they leave a gap, from exceeds to
    // and the result is the middle of that gap.
    return (from + to) / 2;
}

// Turns each rival anchor into the half-plane on this anchor's side of the perpendicular bisector.
// Planes that leave the whole rectangle on the near side are dropped; testing the four corners
// settles that, because a rectangle is convex.
std::vector<HalfPlane> nearerThan(Point anchor, const std::vector<Point>& others,
                                  const Rect& within) {
    std::vector<HalfPlane> planes;
    const std::array<Point, 4> corners{Point{within.x, within.y}, Point{within.right(), within.y},
                                       Point{within.x, within.bottom()},
                                       Point{within.right(), within.bottom()}};
    for (Point other : others) {
        const Point normal{other.x - anchor.x, other.y - anchor.y};
        // The list includes the tile's own anchor, which gives a zero normal and no dividing line.
        if (dot(normal, normal) < kTolerance) {
            continue;
        }
        const Point middle{(anchor.x + other.x) / 2, (anchor.y + other.y) / 2};
        const HalfPlane plane{normal, dot(normal, middle)};
        const bool cuts = std::any_of(corners.begin(), corners.end(), [&](Point c) {
            return dot(plane.normal, c) > plane.limit + kTolerance;
        });
        if (cuts) {
            planes.push_back(plane);
        }
    }
    return planes;
}

// The vertical stretch at x1 and x2 that lies on the anchor's side of every plane.
bool verticalRoom(const std::vector<HalfPlane>& planes, double x1, double x2, Span& room) {
    // The boundaries are straight, so heights that satisfy a plane at both x1 and x2 satisfy it
    // everywhere between. room comes in as the full height and is only narrowed.
    for (const HalfPlane& plane : planes) {
        for (double x : {x1, x2}) {
            // With x fixed, the plane is a bound on y: a positive normal.y gives an upper limit,
            // while dividing by a negative one turns the inequality round into a lower limit.
            const double rest = plane.limit - plane.normal.x * x;
            if (plane.normal.y > 0) {
                room.hi = std::min(room.hi, rest / plane.normal.y);
            } else if (plane.normal.y < 0) {
                room.lo = std::max(room.lo, rest / plane.normal.y);
            } else if (rest < -kTolerance) {
                // The boundary is vertical and x lies beyond it, so no height fits.
                return false;
            }
        }
    }
    return room.hi - room.lo > kTolerance;
}

// The largest rectangle inside `natural` that holds the anchor and in which no other anchor
// is nearer than this one.
Rect nearestRegion(const Rect& natural, Point anchor, const std::vector<Point>& others) {
    const auto planes = nearerThan(anchor, others, natural);
    // Stays a zero-size rectangle at the anchor if no candidate fits.
    Rect best{anchor.x, anchor.y, 0, 0};
    double bestArea = 0;
    for (int i = 0; i <= kSearchSteps; ++i) {
        // At i = 0 the left edge is the natural one, at i = 16 it reaches the anchor. The right
        // edge closes in the same way, so the two never cross.
        const double x1 = natural.x + i * (anchor.x - natural.x) / kSearchSteps;
        for (int j = 0; j <= kSearchSteps; ++j) {
            const double x2 = natural.right() - j * (natural.right() - anchor.x) / kSearchSteps;
            Span room{natural.y, natural.bottom()};
            // The width test skips the pair where both edges meet at the anchor; the last two
            // reject stretches that lie wholly below or above it.
            if (x2 - x1 <= kTolerance || !verticalRoom(planes, x1, x2, room) ||
                room.lo > anchor.y + kTolerance || room.hi < anchor.y - kTolerance) {
                continue;
            }
            const double area = (x2 - x1) * (room.hi - room.lo);
            // Demanding a real gain keeps the first of equal candidates, which rounding could
            // otherwise replace.
            if (area > bestArea + kTolerance) {
                bestArea = area;
                best = {x1, room.lo, x2 - x1, room.hi - room.lo};
            }
        }
    }
    return best;
}

// Kinds whose area stays the whole drawn box; layOutTiles skips the nearest-anchor cut for them.
bool isOutside(SlotKind kind) {
    switch (kind) {
        case SlotKind::Column:
        case SlotKind::Dozen:
        case SlotKind::Low:
        case SlotKind::High:
        case SlotKind::Odd:
        case SlotKind::Even:
        case SlotKind::Red:
        case SlotKind::Black:
            return true;
        default:
            return false;
    }
}

// Kinds whose chips lie on the lower edge of the grid instead of where their cells meet.
bool liesOnBottomEdge(SlotKind kind) {
    return kind == SlotKind::Street || kind == SlotKind::SixLine || kind == SlotKind::FiveLine;
}

}  // namespace

TableGeometry::TableGeometry(const TableDimensions& dimensions) : dimensions_(dimensions) {
    layOutCells();
    layOutTiles();
}

// With the defaults this is 20 + 60 + 840 + 80 = 1000 wide and 20 + 210 + 50 + 50 = 330 high.
Rect TableGeometry::bounds() const {
    const auto& d = dimensions_;
    return {d.origin.x, d.origin.y,
            2 * d.padding + d.zeroWidth + 12 * d.cellWidth + d.columnBetWidth,
            2 * d.padding + 3 * d.rowHeight + d.dozenHeight + d.outsideHeight};
}

Rect TableGeometry::numberGrid() const {
    const auto& d = dimensions_;
    return {d.origin.x + d.padding + d.zeroWidth, d.origin.y + d.padding, 12 * d.cellWidth,
            3 * d.rowHeight};
}

// Street s (0..11) is column s of the grid; its lowest number sits on the bottom row.
Rect TableGeometry::numberCell(unsigned number) const {
    // Holds for 1 to 36 only; 0 and 37 get their boxes in layOutCells. Number 5 has street 4 / 3 =
    // 1 and row 2 - 4 % 3 = 1, so by default its box starts at (140, 80).
    const Rect grid = numberGrid();
    const unsigned street = (number - 1) / 3;
    const unsigned rowFromTop = 2 - (number - 1) % 3;
    return {grid.x + street * dimensions_.cellWidth, grid.y + rowFromTop * dimensions_.rowHeight,
            dimensions_.cellWidth, dimensions_.rowHeight};
}

void TableGeometry::layOutCells() {
    const auto& d = dimensions_;
    const Rect grid = numberGrid();
    // 00 takes the upper half of the grid's height and 0 the lower, 105 units each by default.
    const double zeroHeight = grid.h / 2;
    cells_.push_back({WheelNumbers::numberKey(0),
                      {grid.x - d.zeroWidth, grid.y + zeroHeight, d.zeroWidth, zeroHeight}});
    for (unsigned number = 1; number <= 36; ++number) {
        cells_.push_back({WheelNumbers::numberKey(number), numberCell(number)});
    }
    cells_.push_back({WheelNumbers::numberKey(WheelNumbers::kDoubleZero),
                      {grid.x - d.zeroWidth, grid.y, d.zeroWidth, zeroHeight}});
    // row_1 is the bottom box, level with 1, 4, 7 and so on, hence 3 - row to count from the top.
    for (int row = 1; row <= 3; ++row) {
        cells_.push_back(
            {"row_" + std::to_string(row),
             {grid.right(), grid.y + (3 - row) * d.rowHeight, d.columnBetWidth, d.rowHeight}});
    }
    const std::array<const char*, 3> dozens{"twelve_1_12", "twelve_13_24", "twelve_25_36"};
    for (size_t i = 0; i < dozens.size(); ++i) {
        cells_.push_back(
            {dozens[i], {grid.x + i * grid.w / 3, grid.bottom(), grid.w / 3, d.dozenHeight}});
    }
    for (size_t i = 0; i < kEvenMoneyKeys.size(); ++i) {
        cells_.push_back({kEvenMoneyKeys[i],
                          {grid.x + i * grid.w / 6, grid.bottom() + d.dozenHeight, grid.w / 6,
                           d.outsideHeight}});
    }
}

void TableGeometry::layOutTiles() {
    // These pointers end up in the tiles, so the catalogue's lists must stay in place as long as
    // this object is used.
    std::vector<const BetSlot*> order;
    for (const auto* slots : {&SlotCatalogue::wireSlots(), &SlotCatalogue::boardOnlySlots()}) {
        for (const BetSlot& slot : *slots) {
            order.push_back(&slot);
        }
    }
    const auto xLo = [](const Rect& r) { return r.x; };
    const auto xLen = [](const Rect& r) { return r.w; };
    const auto yLo = [](const Rect& r) { return r.y; };
    const auto yLen = [](const Rect& r) { return r.h; };
    const Rect grid = numberGrid();

    std::vector<Rect> naturals;
    for (const BetSlot* slot : order) {
        if (const TableCell* own = cell(slot->key)) {
            tiles_.push_back({slot, centreOf(own->rect), own->rect});
            naturals.push_back(own->rect);
            continue;
        }
        std::vector<Rect> covered;
        for (unsigned number : slot->numbers) {
            // Needs the cells from layOutCells, which hold one for each number from 0 to 37.
            covered.push_back(cell(WheelNumbers::numberKey(number))->rect);
        }
        bool sharedX = false;
        bool sharedY = false;
        const Span x = sharedOrBetween(covered, xLo, xLen, sharedX);
        Span y = sharedOrBetween(covered, yLo, yLen, sharedY);
        Point anchor{meetingPoint(covered, xLo, xLen), meetingPoint(covered, yLo, yLen)};
        // A street's three stacked cells would otherwise put the anchor halfway up the grid. By
        // default it moves to y = 220, and the natural area becomes the lower half of the bottom
        // row, 185 to 220.
        if (liesOnBottomEdge(slot->kind)) {
            anchor.y = grid.bottom();
            y = {grid.bottom() - dimensions_.rowHeight / 2, grid.bottom()};
        }
        const Rect natural{x.lo, y.lo, x.hi - x.lo, y.hi - y.lo};
        tiles_.push_back({slot, anchor, natural});
        naturals.push_back(natural);
    }

    // Cutting has to wait until all anchors are known, since an area depends on its rivals.
    std::vector<Point> anchors;
    for (const TableTile& t : tiles_) {
        anchors.push_back(t.anchor);
    }
    for (size_t i = 0; i < tiles_.size(); ++i) {
        if (!isOutside(tiles_[i].slot->kind)) {
            tiles_[i].area = nearestRegion(naturals[i], tiles_[i].anchor, anchors);
        }
    }
    // Copied only once the areas are final, and in the same order, because landingTile uses an
    // index into this list on tiles_.
    for (const TableTile& t : tiles_) {
        shapes_.push_back({t.anchor, t.area});
    }
    assert(tiles_.size() == 161 && "every wire and board-only slot has a tile");
}

const TableCell* TableGeometry::cell(std::string_view key) const {
    auto found = std::find_if(cells_.begin(), cells_.end(),
                              [key](const TableCell& c) { return c.key == key; });
    return found == cells_.end() ? nullptr : &*found;
}

const TableTile* TableGeometry::tile(std::string_view key) const {
    auto found = std::find_if(tiles_.begin(), tiles_.end(),
                              [key](const TableTile& t) { return t.slot->key == key; });
    return found == tiles_.end() ? nullptr : &*found;
}

// Neighbouring areas can share an edge, so a point on it can return more than one tile.
std::vector<const TableTile*> TableGeometry::tileAt(Point point) const {
    std::vector<const TableTile*> found;
    for (const TableTile& t : tiles_) {
        const Rect& a = t.area;
        if (point.x >= a.x && point.x <= a.right() && point.y >= a.y && point.y <= a.bottom()) {
            found.push_back(&t);
        }
    }
    return found;
}

const TableTile* TableGeometry::landingTile(const Rect& chip) const {
    const auto index = DropRule::landingIndex(shapes_, chip);
    return index ? &tiles_[*index] : nullptr;
}

}  // namespace roulette
