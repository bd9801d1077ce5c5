/*
 * Builds the form fields of one bet request from a map of slot keys to stakes, adding up the total
 * while the fields are filled so the two agree.
 */
#include "server/support/BetForm.h"

#include "table/SlotCatalogue.h"

namespace roulette::server::test {

httplib::Params BetForm::fields(const std::string& pid, std::int64_t gameId,
                                const std::map<std::string, std::int64_t>& stakes) {
    // A key in stakes that neither catalogue list holds is left out of both the fields and the
    // total.
    httplib::Params fields{{"run", "true"}, {"userid", pid}, {"gameid", std::to_string(gameId)}};
    std::int64_t total = 0;
    for (const BetSlot& slot : SlotCatalogue::wireSlots()) {
        auto found = stakes.find(slot.key);
        std::int64_t stake = found == stakes.end() ? 0 : found->second;
        fields.emplace(slot.key, std::to_string(stake));
        total += stake;
    }
    for (const BetSlot& slot : SlotCatalogue::boardOnlySlots()) {
        auto found = stakes.find(slot.key);
        // Presence decides here, so a listed stake of 0 is sent too.
        if (found != stakes.end()) {
            fields.emplace(slot.key, std::to_string(found->second));
            total += found->second;
        }
    }
    fields.emplace("total_bet", std::to_string(total));
    fields.emplace("current_balance", "0");
    return fields;
}

}  // namespace roulette::server::test
