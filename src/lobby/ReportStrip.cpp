/*
 * Builds a row of the balance report and fills it with one movement's texts. keys() and fields()
 * are parallel lists: the value read under key i lands in field i, so a change to one needs the
 * same change in the other.
 */
#include "lobby/ReportStrip.h"

#include "platform/display/LayoutLoader.h"
#include "platform/display/TextField.h"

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

std::unique_ptr<Node> ReportStrip::makeRow(const LayoutLoader& layouts) {
    std::unique_ptr<Node> row = layouts.load("lobby_reportstrip");
    row->setName("ReportStrip");
    row->setX(kRowLeft);
    return row;
}

// values must hold at least kKeyCount texts, as the span is indexed without a check. Index 0 gives
// look 1 and number 1, index 1 look 2 and number 2, index 2 look 1 again.
void ReportStrip::fill(Node& row, std::size_t index, std::span<const std::string> values) {
    row.get("bg").setLook(static_cast<int>(index % 2) + 1);
    row.getAs<TextField>("sno_txt").setText(std::to_string(index + 1));
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        row.getAs<TextField>(fields()[i]).setText(values[i]);
    }
}

}  // namespace roulette
