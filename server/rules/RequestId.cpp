/*
 * Takes a request's id from its form. An absent field gives no id and is no error, but a field
 * that is present must pass wellFormed, so an empty or upper-case id is refused.
 */
#include "server/rules/RequestId.h"

#include <algorithm>

#include "server/core/Refusal.h"

namespace roulette::server {

bool RequestId::wellFormed(std::string_view text) {
    return text.size() == kDigits && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::optional<std::string> RequestId::of(const Form& form) {
    const std::string* id = form.find(kField);
    if (id == nullptr) {
        return std::nullopt;
    }
    if (!wellFormed(*id)) {
        throw Refusal("The request id must be 32 lower-case hexadecimal digits.");
    }
    return *id;
}

}  // namespace roulette::server
