/*
 * Turns a submitted form into a game id and a set of stakes, or throws a Refusal. fromForm()
 * rejects unknown field names first, then reads the game id, the stakes and last the total, which
 * must equal their sum. A submission is returned only when all of it passes.
 */
#include "server/rules/BetSubmission.h"

#include <algorithm>
#include <array>

#include "server/core/Refusal.h"
#include "server/rules/WholeNumber.h"
#include "table/SlotCatalogue.h"

namespace roulette::server {

namespace {

// Accepted besides the slot keys. Only gameid and total_bet are read here; the others are let
// through unread.
constexpr std::array<std::string_view, 5> kOtherFields{"run", "userid", "gameid", "current_balance",
                                                       "total_bet"};

bool isKnownField(std::string_view key) {
    return SlotCatalogue::find(key) != nullptr ||
           std::find(kOtherFields.begin(), kOtherFields.end(), key) != kOtherFields.end();
}

std::int64_t readStake(const std::string& key, const std::string& text) {
    auto stake = WholeNumber::parse(text);
    // The empty check comes first because the other two dereference the value.
    if (!stake || *stake % BetSubmission::kChipUnit != 0 || *stake > BetSubmission::kMaxStake) {
        throw Refusal("Invalid stake on " + key + ".");
    }
    return *stake;
}

}  // namespace

BetSubmission BetSubmission::fromForm(const Form& form) {
    for (const auto& [key, value] : form.fields()) {
        if (!isKnownField(key)) {
            // The key is the client's text, so at most 40 characters of it are repeated.
            throw Refusal("Unknown bet field " + key.substr(0, 40) + ".");
        }
    }
    BetSubmission submission;
    auto gameId = WholeNumber::parseSigned(form.required("gameid"));
    if (!gameId) {
        throw Refusal("Invalid game id.");
    }
    submission.gameId = *gameId;
    for (const BetSlot& slot : SlotCatalogue::wireSlots()) {
        submission.stakes.add(slot.key, readStake(slot.key, form.required(slot.key)));
    }
    for (const BetSlot& slot : SlotCatalogue::boardOnlySlots()) {
        // A board-only slot may be missing and then adds nothing, unlike the wire slots above,
        // which are read through required().
        if (const std::string* text = form.find(slot.key)) {
            submission.stakes.add(slot.key, readStake(slot.key, *text));
        }
    }
    auto total = WholeNumber::parse(form.required("total_bet"));
    // Stakes of 200 and 300 need a total_bet of 500; the client's total is compared, not kept.
    if (!total || *total != submission.stakes.total()) {
        throw Refusal("The bet total does not match the stakes.");
    }
    return submission;
}

}  // namespace roulette::server
