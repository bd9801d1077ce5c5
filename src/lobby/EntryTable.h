#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace roulette {

// The entries of a list reply (a JSON array of objects) read straight from the reply text into
// rows of texts, one cell per wanted key: a text as it is, a number in plain decimal form. No
// JSON tree is built on the way and each text is moved from the parser into its cell.
class EntryTable {
  public:
    enum class Shape {
        Rows,        // an array whose every entry holds each key as a text or a number
        Object,      // a JSON object: the caller reads it as an envelope
        Unreadable,  // not JSON, another shape, or an entry that cannot be shown
    };

    static EntryTable read(std::string_view text, std::span<const char* const> keys);

    EntryTable() = default;

    Shape shape() const { return shape_; }
    std::size_t rowCount() const { return columns_ == 0 ? 0 : cells_.size() / columns_; }
    // The cells of a row, in key order.
    std::span<const std::string> row(std::size_t index) const {
        return {cells_.data() + index * columns_, columns_};
    }

  private:
    class Reader;

    Shape shape_ = Shape::Unreadable;
    std::size_t columns_ = 0;
    std::vector<std::string> cells_;
};

}  // namespace roulette
