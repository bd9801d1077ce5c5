#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "server/core/Form.h"
#include "server/core/Refusal.h"
#include "server/http/CookieHeader.h"
#include "server/http/FormDecoder.h"
#include "server/rules/BetSubmission.h"
#include "server/rules/DateText.h"
#include "server/rules/NameRule.h"
#include "server/rules/Stakes.h"
#include "server/rules/WholeNumber.h"
#include "server/service/AccountService.h"

namespace {

using namespace roulette::server;

void require(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

void readEveryValue(const Form& form) {
    for (const auto& [key, value] : form.fields()) {
        if (auto number = WholeNumber::parse(value)) {
            require(*number >= 0);
        }
        (void)WholeNumber::parseSigned(value);
        if (auto day = DateText::dayRange(value)) {
            require(day->first < day->second);
        }
        (void)NameRule::isValid(value);
        (void)NameRule::isValidUserName(value);
        (void)NameRule::isValidMobile(value);
    }
}

// An accepted bet must be one the ledger can book: whole chips, within the slot limit, adding
// up to the total the client claimed, and the same after a round trip through storage.
void checkBet(const Form& form) {
    try {
        const BetSubmission bet = BetSubmission::fromForm(form);
        for (const auto& [key, stake] : bet.stakes.entries()) {
            require(stake > 0 && stake % BetSubmission::kChipUnit == 0);
            require(stake <= BetSubmission::kMaxStake);
        }
        require(WholeNumber::parse(form.text("total_bet")) == bet.stakes.total());
        const Stakes stored = Stakes::fromJson(bet.stakes.toJson());
        require(stored.total() == bet.stakes.total());
        for (unsigned number = 0; number <= 37; ++number) {
            require(stored.winFor(number) == bet.stakes.winFor(number));
        }
    } catch (const Refusal&) {
    }
}

// Percent-encodes every byte, so that decoding must give back exactly the text.
std::string encoded(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        out += {'%', kHex[c >> 4], kHex[c & 15]};
    }
    return out;
}

}  // namespace

// The body of a form POST, decoded as the server's HTTP layer decodes it; the same bytes are
// also read as a Cookie header, and sent encoded as a field's value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    FormDecoder::Fields fields;
    FormDecoder::appendFields(body, fields);
    for (const auto& [key, value] : fields) {
        require(!key.empty());
    }
    const Form form(fields);
    readEveryValue(form);
    checkBet(form);
    (void)CookieHeader::value(body, AccountService::kSessionCookie);

    FormDecoder::Fields roundTrip;
    FormDecoder::appendFields("value=" + encoded(body), roundTrip);
    require(roundTrip.size() == 1 && roundTrip[0].second == body);
    return 0;
}
