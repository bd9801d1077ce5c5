/*
 * Tests the reader that takes the texts of chosen keys out of a JSON list, once against fixed
 * values and once against a second reader built on a full nlohmann tree. Both results are brought
 * into one form, a shape plus rows of strings, so they agree only if the shape and the texts
 * match. The tree reader is the yardstick, and a change to which replies count as readable has to
 * be made there too.
 */
#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "lobby/EntryTable.h"
#include "platform/text/NumberText.h"

namespace roulette {
namespace {

// This order sets the order of the texts in a row, whatever order the reply uses.
constexpr std::array<const char*, 3> kKeys = {"type", "amount", "bal"};

using Rows = std::vector<std::vector<std::string>>;

struct Reading {
    EntryTable::Shape shape;
    Rows rows;
    bool operator==(const Reading&) const = default;
};

// Copies the texts into plain strings, the form in which the tree reader gives its rows.
Reading readingOf(const EntryTable& table) {
    Reading reading{table.shape(), {}};
    for (std::size_t i = 0; i < table.rowCount(); ++i) {
        auto row = table.row(i);
        reading.rows.emplace_back(row.begin(), row.end());
    }
    return reading;
}

// The same reading made through a JSON tree, entry by entry.
Reading treeReadingOf(const std::string& text) {
    // The false turns exceptions off: broken text gives a discarded value, which is neither object
    // nor array and so ends as Unreadable.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_object()) {
        return {EntryTable::Shape::Object, {}};
    }
    if (!parsed.is_array()) {
        return {EntryTable::Shape::Unreadable, {}};
    }
    Reading reading{EntryTable::Shape::Rows, {}};
    for (const auto& entry : parsed) {
        if (!entry.is_object()) {
            // One bad entry refuses the whole reply, and the rows read so far are dropped.
            return {EntryTable::Shape::Unreadable, {}};
        }
        std::vector<std::string> row;
        for (const char* key : kKeys) {
            auto found = entry.find(key);
            if (found == entry.end() || !(found->is_string() || found->is_number())) {
                return {EntryTable::Shape::Unreadable, {}};
            }
            // Integers are dumped digit for digit, because a double would round
            // 18446744073709551615. Numbers with a fraction or exponent go through formatNumber.
            row.push_back(found->is_string()           ? found->get<std::string>()
                          : found->is_number_integer() ? found->dump()
                                                       : formatNumber(found->get<double>()));
        }
        reading.rows.push_back(row);
    }
    return reading;
}

TEST(EntryTable, ReadsEachEntrysTextsInKeyOrder) {
    // The entries have their keys out of order, values under other keys that must be skipped,
    // nested ones included, an escaped letter, and the largest unsigned 64-bit number.
    EntryTable table = EntryTable::read(
        R"([{"bal":1000.5,"type":"Debit","amount":30,"note":{"a":[1,{"b":2}]}},)"
        R"({"type":"Cr\u00e9dit","amount":-7,"bal":18446744073709551615,"x":null}])",
        kKeys);
    EXPECT_EQ(readingOf(table),
              (Reading{EntryTable::Shape::Rows,
                       {{"Debit", "30", "1000.5"}, {"Crédit", "-7", "18446744073709551615"}}}));
}

// Every reply reads as its JSON tree reads, entry by entry, so the page shows and refuses the
// same replies as before.
TEST(EntryTable, AgreesWithAJsonTreeOnEveryShapeOfReply) {
    const std::string good = R"({"type":"Debit","amount":5,"bal":10})";
    // The replies with two bal keys settle duplicates, where the last value counts: 2 then "last"
    // reads as "last", 2 then [3] is refused, and [3] then 4 is read.
    const std::vector<std::string> replies = {
        "[]",
        "[" + good + "," + good + "]",
        R"([{"type":"a","amount":1.25e2,"bal":-0,"more":[[],{}]}])",
        R"([{"type":"a","amount":1,"bal":2,"bal":"last"}])",
        R"([{"type":"a","amount":1,"bal":2,"bal":[3]}])",
        R"([{"type":"a","amount":1,"bal":[3],"bal":4}])",
        R"([{"type":"a","amount":1}])",
        R"([{"type":"a","amount":null,"bal":1}])",
        R"([{"type":true,"amount":1,"bal":1}])",
        R"([{"type":"a","amount":{"v":1},"bal":1}])",
        R"([{"type":"a","amount":1,"bal":1},[]])",
        R"([{"type":"a","amount":1,"bal":1},5])",
        R"([[{"type":"a","amount":1,"bal":1}]])",
        R"({"Status":"fail","Msg":"Please choose a valid date."})",
        R"({"Status":"OK"})",
        R"({"Status":"fail","Msg":"cut short)",
        R"({"Status":"fail"} [])",
        R"("text")",
        "42",
        "",
        "<html>",
        "[" + good + "," + good,
        "[" + good + "] trailing",
        R"([{"type":"a","amount":1,"bal":1,}])",
    };
    // Text after the end spoils a reply too: {"Status":"fail"} [] has to be Unreadable, although
    // it begins like an Object.
    for (const std::string& reply : replies) {
        EXPECT_EQ(readingOf(EntryTable::read(reply, kKeys)), treeReadingOf(reply)) << reply;
    }
}

}  // namespace
}  // namespace roulette
