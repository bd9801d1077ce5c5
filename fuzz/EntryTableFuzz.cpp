/*
 * Differential fuzz target for EntryTable. Each input is read once by the table and once through a
 * full nlohmann JSON tree, and the two must agree on the shape and, for rows, on the text of each
 * cell. A disagreement traps, which the fuzzer records as a crash.
 */
#include <array>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "lobby/EntryTable.h"
#include "platform/text/NumberText.h"

namespace {

using roulette::EntryTable;

constexpr std::array<const char*, 3> kKeys = {"type", "amount", "bal"};

void require(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

// The reading through a JSON tree that the table must agree with; rows only when all are shown.
EntryTable::Shape treeReading(std::string_view text, std::vector<std::string>& cells) {
    // With exceptions turned off, malformed text gives a discarded value. That is neither object
    // nor array, so it ends up as Unreadable.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_object()) {
        return EntryTable::Shape::Object;
    }
    if (!parsed.is_array()) {
        return EntryTable::Shape::Unreadable;
    }
    for (const auto& entry : parsed) {
        if (!entry.is_object()) {
            return EntryTable::Shape::Unreadable;
        }
        for (const char* key : kKeys) {
            auto found = entry.find(key);
            if (found == entry.end() || !(found->is_string() || found->is_number())) {
                return EntryTable::Shape::Unreadable;
            }
            // Strings are taken unescaped and integers keep their digits, while floating-point
            // numbers go through formatNumber, whose output the table must match.
            cells.push_back(found->is_string() ? found->get<std::string>()
                            : found->is_number_integer()
                                ? found->dump()
                                : roulette::formatNumber(found->get<double>()));
        }
    }
    return EntryTable::Shape::Rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    EntryTable table = EntryTable::read(text, kKeys);
    std::vector<std::string> cells;
    EntryTable::Shape expected = treeReading(text, cells);
    require(table.shape() == expected);
    // Must return here, because cells may hold leftovers from entries read before an unreadable
    // one.
    if (expected != EntryTable::Shape::Rows) {
        require(table.rowCount() == 0);
        return 0;
    }
    require(table.rowCount() * kKeys.size() == cells.size());
    for (std::size_t row = 0; row < table.rowCount(); ++row) {
        for (std::size_t column = 0; column < kKeys.size(); ++column) {
            // The cells lie row by row, so row 1, column 2 is at 1 * 3 + 2 = 5.
            require(table.row(row)[column] == cells[row * kKeys.size() + column]);
        }
    }
    return 0;
}
