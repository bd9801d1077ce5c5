#pragma once

#include <string>

#include "art/TextOutliner.h"
#include "table/TableGeometry.h"

namespace roulette {

// The felt of the table as SVG, drawn from the same geometry that places the tiles. The picture
// covers the table's bounds with its top-left corner at the table's origin. Texts come as paths.
class TableArt {
  public:
    static std::string svg(const TableGeometry& geometry, const TextOutliner& letters);
};

}  // namespace roulette
