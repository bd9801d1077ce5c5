/*
 * Parses a reply text as JSON, gives it a verdict by the site's ReplyTest, and then lets callers
 * read fields from it. read() checks the shape first and the status texts second, so a reply of
 * the wrong shape is Unreadable and one with the wrong status is Refused. The getters go through
 * field(), which finds nothing in an unreadable or array reply, so they need no check of the
 * verdict beforehand.
 */
#include "net/ServerReply.h"

#include <charconv>
#include <cmath>

#include "net/EndpointCatalogue.h"

namespace roulette {

namespace {

bool holdsText(const nlohmann::json& object, const char* key, std::string_view expected) {
    const auto found = object.find(key);
    // The type check has to come before get_ref, which throws on a value that is not a string.
    return found != object.end() && found->is_string() &&
           found->get_ref<const std::string&>() == expected;
}

bool hasExpectedShape(const nlohmann::json& parsed, ReplyTest test) {
    if (test == ReplyTest::statusNotFail) {
        return parsed.is_object() || parsed.is_array();
    }
    return parsed.is_object();
}

bool passes(const nlohmann::json& parsed, ReplyTest test) {
    switch (test) {
        case ReplyTest::statusOk:
            return holdsText(parsed, "Status", "OK");
        case ReplyTest::statusNotFail:
            // Refuses only an explicit "fail": an array, or an object without a Status, passes.
            return parsed.is_array() || !holdsText(parsed, "Status", "fail");
        case ReplyTest::lowerStatusOk:
            return holdsText(parsed, "status", "OK");
        case ReplyTest::gameData:
            return holdsText(parsed, "Status", "OK") &&
                   (holdsText(parsed, "Msg", kCurrentGameDataMsg) ||
                    holdsText(parsed, "Msg", kPreviousWinNotTakenMsg));
    }
    return false;
}

// Takes the whole text or nothing: "12.5" gives 12.5, while "12.5x", " 5" and "" give no value.
// from_chars also reads "inf" and "nan", hence the isfinite test.
std::optional<double> parseNumber(std::string_view digits) {
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

ServerReply ServerReply::read(std::string_view text, ReplyTest test) {
    // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !hasExpectedShape(parsed, test)) {
        return ServerReply(nlohmann::json(), ReplyVerdict::Unreadable);
    }
    // Judged before the move below empties parsed.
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

// The pointer leads into json_, so it must not outlive this reply.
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
    if (value->is_string()) {
        return parseNumber(value->get_ref<const std::string&>());
    }
    return std::nullopt;
}

}  // namespace roulette
