#include "lobby/OrderStrip.h"

#include <nlohmann/json.hpp>

#include "lobby/ReportStrip.h"
#include "platform/display/LayoutLoader.h"
#include "platform/display/TextField.h"

namespace roulette {

const std::array<const char*, OrderStrip::kKeyCount>& OrderStrip::keys() {
    static const std::array<const char*, kKeyCount> kKeys = {"title", "orderId", "price",
                                                             "date_time"};
    return kKeys;
}

const std::array<const char*, OrderStrip::kKeyCount>& OrderStrip::fields() {
    static const std::array<const char*, kKeyCount> kFields = {"title_txt", "orderid_txt",
                                                               "price_txt", "date_txt"};
    return kFields;
}

std::optional<OrderStrip> OrderStrip::read(const nlohmann::json& order) {
    if (!order.is_object()) {
        return std::nullopt;
    }
    OrderStrip strip;
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        auto found = order.find(keys()[i]);
        if (found == order.end()) {
            return std::nullopt;
        }
        std::optional<std::string> text = ReportStrip::valueText(*found);
        if (!text) {
            return std::nullopt;
        }
        strip.values[i] = std::move(*text);
    }
    return strip;
}

std::unique_ptr<Node> OrderStrip::makeRow(const LayoutLoader& layouts) {
    std::unique_ptr<Node> row = layouts.load("lobby_orderstrip");
    row->setName("OrderStrip");
    row->setX(kRowLeft);
    return row;
}

void OrderStrip::fill(Node& row, std::size_t index) const {
    row.get("bg").setLook(static_cast<int>(index % 2) + 1);
    row.getAs<TextField>("sno_txt").setText(std::to_string(index + 1));
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        row.getAs<TextField>(fields()[i]).setText(values[i]);
    }
}

}  // namespace roulette
