/*
 * Builds the text of all slot stakes from key prefixes prepared once in the constructor, so a
 * render only appends numbers, and a player without stakes gets a ready string.
 */
#include "server/service/SlotFields.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "table/SlotCatalogue.h"

namespace roulette::server {

SlotFields::SlotFields() {
    for (const auto* slots : {&SlotCatalogue::wireSlots(), &SlotCatalogue::boardOnlySlots()}) {
        for (const BetSlot& slot : *slots) {
            std::string key(slot.key);
            fields_.push_back({key, nlohmann::json(key).dump() + ':'});
        }
    }
    // Must follow the loop: zeros_ is still empty here, so render takes its full path over the
    // finished fields_ instead of returning it.
    zeros_ = render(Stakes());
}

std::string SlotFields::render(const Stakes& stakes) const {
    if (stakes.entries().empty() && !zeros_.empty()) {
        return zeros_;
    }
    std::string text;
    text.reserve(zeros_.size() + 16 * stakes.entries().size());
    for (const Field& field : fields_) {
        if (!text.empty()) {
            text += ',';
        }
        text += field.prefix;
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, stakes.on(field.key)).ptr;
        text.append(digits, end);
    }
    return text;
}

}  // namespace roulette::server
