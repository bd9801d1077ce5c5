/*
 * Builds and fills the rows of the order history from values that arrive in the order of keys().
 * makeRow() prepares an empty row and fill() writes the texts into it.
 */
#include "lobby/OrderStrip.h"

#include "platform/display/LayoutLoader.h"
#include "platform/display/TextField.h"

namespace roulette {

const std::array<const char*, OrderStrip::kKeyCount>& OrderStrip::keys() {
    // Position ties each key to its text field in fields(): the third, "price", is written to
    // "price_txt". Change both arrays together.
    static const std::array<const char*, kKeyCount> kKeys = {"title", "orderId", "price",
                                                             "date_time"};
    return kKeys;
}

const std::array<const char*, OrderStrip::kKeyCount>& OrderStrip::fields() {
    static const std::array<const char*, kKeyCount> kFields = {"title_txt", "orderid_txt",
                                                               "price_txt", "date_txt"};
    return kFields;
}

std::unique_ptr<Node> OrderStrip::makeRow(const LayoutLoader& layouts) {
    std::unique_ptr<Node> row = layouts.load("lobby_orderstrip");
    row->setName("OrderStrip");
    row->setX(kRowLeft);
    return row;
}

void OrderStrip::fill(Node& row, std::size_t index, std::span<const std::string> values) {
    // Looks alternate between 1 and 2 while numbering starts at 1: index 3 gets look 2 and shows
    // "4". The values must hold at least kKeyCount entries, as the span isn't bounds-checked.
    row.get("bg").setLook(static_cast<int>(index % 2) + 1);
    row.getAs<TextField>("sno_txt").setText(std::to_string(index + 1));
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        row.getAs<TextField>(fields()[i]).setText(values[i]);
    }
}

}  // namespace roulette
