// libFuzzer target: arbitrary form bodies through everything that reads request fields.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "server/core/Form.h"
#include "server/core/Refusal.h"
#include "server/http/CookieHeader.h"
#include "server/rules/BetSubmission.h"
#include "server/rules/DateText.h"
#include "server/rules/NameRule.h"
#include "server/rules/WholeNumber.h"
#include "server/service/StoreService.h"
#include "table/SlotCatalogue.h"

namespace {

// The input is key=value pairs separated by '&'; the wire slots are filled in first so that the
// fuzzer reaches the checks past "missing field".
roulette::server::Form formOf(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> fields;
    // A leading '!' puts a "0" for each wire slot ahead of the parsed fields. The '!' is not
    // removed, so it also begins the first parsed key.
    if (!text.empty() && text[0] == '!') {
        for (const roulette::BetSlot& slot : roulette::SlotCatalogue::wireSlots()) {
            fields.emplace_back(slot.key, "0");
        }
    }
    std::size_t start = 0;
    // With <= a trailing '&' still yields a last, empty pair: for "a=1&" start becomes 4, the
    // size, substr(4) is empty and the loop ends. Empty text gives one field with empty key and
    // value.
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        std::string pair = text.substr(start, end == std::string::npos ? end : end - start);
        std::size_t equals = pair.find('=');
        // Only the first '=' splits, so "a=b=c" becomes key "a" and value "b=c"; a pair without
        // '=' is all key.
        fields.emplace_back(pair.substr(0, equals),
                            equals == std::string::npos ? "" : pair.substr(equals + 1));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return roulette::server::Form(fields);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    roulette::server::Form form = formOf(text);
    try {
        // A refusal is an expected outcome for bad input. Any other exception leaves the function,
        // and libFuzzer then reports the input as a crash.
        auto submission = roulette::server::BetSubmission::fromForm(form);
        (void)submission.stakes.winFor(17);
        (void)roulette::server::Stakes::fromJson(submission.stakes.toJson());
    } catch (const roulette::server::Refusal&) {
    }
    // A try block of its own, so that this form is still read when the bet above was refused.
    try {
        (void)roulette::server::StoreService::signedText(form);
    } catch (const roulette::server::Refusal&) {
    }
    (void)roulette::server::NameRule::isValidUserName(text);
    (void)roulette::server::NameRule::isValid(text);
    (void)roulette::server::DateText::dayRange(text);
    (void)roulette::server::WholeNumber::parseSigned(text);
    (void)roulette::server::CookieHeader::value(text, "roulette_session");
    return 0;
}
