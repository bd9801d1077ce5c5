#include "lobby/ReportStrip.h"

#include <nlohmann/json.hpp>

#include "platform/display/LayoutLoader.h"
#include "platform/display/TextField.h"
#include "platform/net/FormEncoder.h"

namespace roulette {

const std::array<const char*, ReportStrip::kKeyCount>& ReportStrip::keys() {
    static const std::array<const char*, kKeyCount> kKeys = {"type",     "from", "to", "amount",
                                                             "trn_type", "date", "bal"};
    return kKeys;
}

const std::array<const char*, ReportStrip::kKeyCount>& ReportStrip::fields() {
    static const std::array<const char*, kKeyCount> kFields = {
        "type_txt", "from_txt", "to_txt", "amount_txt", "trn_type_txt", "date_txt", "bal_txt"};
    return kFields;
}

std::optional<std::string> ReportStrip::valueText(const nlohmann::json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number_integer()) {
        return value.dump();
    }
    if (value.is_number()) {
        return formatNumber(value.get<double>());
    }
    return std::nullopt;
}

std::optional<ReportStrip> ReportStrip::read(const nlohmann::json& entry) {
    if (!entry.is_object()) {
        return std::nullopt;
    }
    ReportStrip strip;
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        auto found = entry.find(keys()[i]);
        if (found == entry.end()) {
            return std::nullopt;
        }
        std::optional<std::string> text = valueText(*found);
        if (!text) {
            return std::nullopt;
        }
        strip.values[i] = std::move(*text);
    }
    return strip;
}

std::unique_ptr<Node> ReportStrip::makeRow(const LayoutLoader& layouts) {
    std::unique_ptr<Node> row = layouts.load("lobby_reportstrip");
    row->setName("ReportStrip");
    row->setX(kRowLeft);
    return row;
}

void ReportStrip::fill(Node& row, std::size_t index) const {
    row.get("bg").setLook(static_cast<int>(index % 2) + 1);
    row.getAs<TextField>("sno_txt").setText(std::to_string(index + 1));
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        row.getAs<TextField>(fields()[i]).setText(values[i]);
    }
}

}  // namespace roulette
