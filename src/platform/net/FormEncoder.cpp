#include "platform/net/FormEncoder.h"

#include <curl/curl.h>

#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace roulette {
namespace {

constexpr double kLargestExactInteger = 9007199254740992.0;  // 2^53
constexpr double kSmallestPlainMagnitude = 1e-6;
constexpr double kLargestPlainMagnitude = 1e21;

std::string escape(const std::string& text) {
    std::unique_ptr<char, decltype(&curl_free)> escaped(
        curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), &curl_free);
    if (!escaped) {
        throw std::bad_alloc();
    }
    return escaped.get();
}

std::string toChars(double value, std::chars_format format) {
    std::array<char, 400> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    if (error != std::errc()) {
        throw std::logic_error("number does not fit its text buffer");
    }
    return std::string(buffer.data(), end);
}

}  // namespace

std::string encodeForm(const FormFields& fields) {
    std::string body;
    for (const auto& field : fields) {
        if (!body.empty()) {
            body += '&';
        }
        body += escape(field.name);
        body += '=';
        body += escape(field.value);
    }
    return body;
}

std::string formatNumber(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    if (value == 0) {
        return "0";
    }
    double magnitude = std::fabs(value);
    if (std::trunc(value) == value && magnitude <= kLargestExactInteger) {
        return std::to_string(static_cast<long long>(value));
    }
    if (magnitude >= kSmallestPlainMagnitude && magnitude < kLargestPlainMagnitude) {
        return toChars(value, std::chars_format::fixed);
    }
    return toChars(value, std::chars_format::scientific);
}

}  // namespace roulette
