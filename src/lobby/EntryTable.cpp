/*
 * Fills a table of cells while the parser runs over the reply. read feeds the text to Reader,
 * whose callbacks follow the depth, remember the column of the last key and put each wanted value
 * in its cell. A callback that returns false stops the parse, and read then marks the table
 * Unreadable. Cells are kept only for the Rows shape.
 */
#include "lobby/EntryTable.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/text/NumberText.h"

namespace roulette {

// SAX events of the reply: depth 1 is inside the top array, depth 2 inside an entry; values of
// keys that are not wanted are skipped, however deep.
class EntryTable::Reader : public nlohmann::json_sax<nlohmann::json> {
  public:
    Reader(EntryTable& table, std::span<const char* const> keys)
        : table_(table), keys_(keys.begin(), keys.end()), filled_(keys.size()) {}

    // Null and booleans count as not shown, so a wanted key holding one fails its entry, and with
    // it the whole reply.
    bool null() override { return scalar({}, false); }
    bool boolean(bool) override { return scalar({}, false); }
    bool number_integer(number_integer_t value) override {
        return scalar(std::to_string(value), true);
    }
    bool number_unsigned(number_unsigned_t value) override {
        return scalar(std::to_string(value), true);
    }
    bool number_float(number_float_t value, const string_t&) override {
        return scalar(formatNumber(value), true);
    }
    bool string(string_t& value) override { return scalar(std::move(value), true); }
    bool binary(binary_t&) override { return scalar({}, false); }

    bool start_object(std::size_t) override {
        if (envelope_) {
            return true;
        }
        if (depth_ == 0) {
            // Read to its end only to know that it is JSON.
            table_.shape_ = Shape::Object;
            // From here on the callbacks accept all content and leave depth_ at 0, since starts
            // and ends both skip it.
            envelope_ = true;
            return true;
        }
        if (depth_ == 1) {
            std::fill(filled_.begin(), filled_.end(), false);
            table_.cells_.resize(table_.cells_.size() + keys_.size());
        } else {
            nested();
        }
        ++depth_;
        return true;
    }
    // The depth drops only outside an envelope. A nested object closing from 3 to 2 passes
    // unchecked; an entry closing from 2 to 1 must have every wanted key filled.
    bool end_object() override { return envelope_ || --depth_ != 1 || entryComplete(); }
    bool start_array(std::size_t) override {
        if (envelope_) {
            return true;
        }
        // An entry must be an object, so an array straight inside the top array ends the parse.
        if (depth_ == 1) {
            return false;
        }
        if (depth_ == 0) {
            table_.shape_ = Shape::Rows;
        } else {
            nested();
        }
        ++depth_;
        return true;
    }
    bool end_array() override {
        if (!envelope_) {
            --depth_;
        }
        return true;
    }
    bool key(string_t& name) override {
        if (!envelope_ && depth_ == 2) {
            column_ = columnOf(name);
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    static constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

    std::size_t columnOf(std::string_view name) const {
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (name == keys_[i]) {
                return i;
            }
        }
        return kNoColumn;
    }
    // An object or array inside an entry: skipped, but no text for a wanted key.
    void nested() {
        if (depth_ == 2 && column_ != kNoColumn) {
            filled_[column_] = false;
        }
    }
    bool scalar(std::string text, bool shown) {
        if (envelope_) {
            return true;
        }
        // Values deeper than an entry's own are skipped; a bare value at the top or among the
        // entries, as in [1], is refused.
        if (depth_ != 2) {
            return depth_ > 2;
        }
        if (column_ != kNoColumn) {
            // A key given twice counts with its last value, as a JSON tree keeps it.
            filled_[column_] = shown;
            if (shown) {
                // The last keys_.size() cells belong to the open entry: with 3 keys, 2 entries
                // begun and column 1, the index is 6 - 3 + 1 = 4.
                table_.cells_[table_.cells_.size() - keys_.size() + column_] = std::move(text);
            }
        }
        return true;
    }
    bool entryComplete() const {
        return std::all_of(filled_.begin(), filled_.end(), [](bool filled) { return filled; });
    }

    EntryTable& table_;
    std::vector<std::string_view> keys_;
    std::vector<bool> filled_;
    bool envelope_ = false;
    std::size_t depth_ = 0;
    std::size_t column_ = kNoColumn;
};

EntryTable EntryTable::read(std::string_view text, std::span<const char* const> keys) {
    EntryTable table;
    table.columns_ = keys.size();
    Reader reader(table, keys);
    if (!nlohmann::json::sax_parse(text, &reader)) {
        table.shape_ = Shape::Unreadable;
    }
    if (table.shape_ != Shape::Rows) {
        // rowCount looks only at the cells, so entries read before a failure would otherwise count
        // as rows.
        table.cells_.clear();
    }
    return table;
}

}  // namespace roulette
