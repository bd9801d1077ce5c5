/*
 * Turns a reply text into JSON plus a verdict and reads single fields from it. read() parses,
 * checks the shape and then applies the site's test, so passes() sees only JSON of a fitting kind.
 * text() and number() look their key up through field() and give no value when it is missing or of
 * an unsuitable type, so callers must check before use.
 */
#include "net/ServerReply.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <cmath>

#include "net/EndpointCatalogue.h"

namespace roulette {

namespace {

// A key that is missing or holds something other than a string counts as no match, and case
// matters: "ok" is not "OK".
bool holdsText(const nlohmann::json& object, const char* key, std::string_view expected) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() &&
           found->get_ref<const std::string&>() == expected;
}

bool hasExpectedShape(const nlohmann::json& parsed, ReplyTest test) {
    if (test == ReplyTest::StatusNotFail) {
        return parsed.is_object() || parsed.is_array();
    }
    return parsed.is_object();
}

bool passes(const nlohmann::json& parsed, ReplyTest test) {
    switch (test) {
        case ReplyTest::StatusOk:
            return holdsText(parsed, "Status", "OK");
        case ReplyTest::StatusNotFail:
            // Only the exact text "fail" refuses, so an object without Status passes.
            return parsed.is_array() || !holdsText(parsed, "Status", "fail");
        case ReplyTest::LowerStatusOk:
            return holdsText(parsed, "status", "OK");
        case ReplyTest::GameData:
            return holdsText(parsed, "Status", "OK") &&
                   (holdsText(parsed, "Msg", kCurrentGameDataMsg) ||
                    holdsText(parsed, "Msg", kPreviousWinNotTakenMsg));
    }
    return false;
}

// A nonzero mantissa that reads as zero has fallen below the smallest double.
bool underflows(std::string_view digits, double value) {
    // The exponent is cut off so that its digits don't count: "0e5" is a true zero, while "1e-400"
    // is not.
    const std::string_view mantissa = digits.substr(0, digits.find_first_of("eE"));
    return value == 0 && std::any_of(mantissa.begin(), mantissa.end(),
                                     [](char c) { return c >= '1' && c <= '9'; });
}

// fast_float reads as the standard from_chars does, whatever the locale, on every standard library.
std::optional<double> parseNumber(std::string_view digits) {
    double value = 0;
    const char* last = digits.data() + digits.size();
    const auto [end, error] = fast_float::from_chars(digits.data(), last, value);
    // The whole text must be used up, so "12abc" is refused; isfinite drops "inf" and "nan", which
    // from_chars accepts.
    if (error != std::errc{} || end != last || !std::isfinite(value) || underflows(digits, value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

ServerReply ServerReply::read(std::string_view text, ReplyTest test) {
    // With false as the last argument, a syntax error gives a discarded value instead of an
    // exception.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !hasExpectedShape(parsed, test)) {
        return ServerReply(nlohmann::json(), ReplyVerdict::Unreadable);
    }
    const ReplyVerdict verdict =
        passes(parsed, test) ? ReplyVerdict::Passed : ReplyVerdict::Refused;
    return ServerReply(std::move(parsed), verdict);
}

ServerReply ServerReply::forSite(RequestSite site, std::string_view text) {
    return read(text, endpointFor(site).test);
}

std::string ServerReply::msg() const {
    return text("Msg").value_or("");
}

// An array reply has no keys, so it gives null as well. The pointer aims into json_ and lasts no
// longer than this reply.
const nlohmann::json* ServerReply::field(std::string_view key) const {
    if (!json_.is_object()) {
        return nullptr;
    }
    const auto found = json_.find(key);
    return found == json_.end() ? nullptr : &*found;
}

std::optional<std::string> ServerReply::text(std::string_view key) const {
    const nlohmann::json* value = field(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (value->is_string()) {
        return value->get<std::string>();
    }
    if (value->is_number()) {
        return value->dump();
    }
    return std::nullopt;
}

std::optional<double> ServerReply::number(std::string_view key) const {
    const nlohmann::json* value = field(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (value->is_number()) {
        return value->get<double>();
    }
    // The text "250" and the number 250 both come out as 250.
    if (value->is_string()) {
        return parseNumber(value->get_ref<const std::string&>());
    }
    return std::nullopt;
}

}  // namespace roulette
