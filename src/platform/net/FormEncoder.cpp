#include "platform/net/FormEncoder.h"

namespace roulette {
namespace {

// ASCII only, whatever the locale.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Percent-encodes every byte but the unreserved ones, as curl_easy_escape does, so that the
// desktop and the browser send the same bytes.
void appendEscaped(std::string& body, const std::string& text) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            body += static_cast<char>(c);
        } else {
            body += '%';
            body += kHexDigits[c >> 4];
            body += kHexDigits[c & 0x0F];
        }
    }
}

}  // namespace

std::string encodeForm(const FormFields& fields) {
    std::string body;
    for (const auto& field : fields) {
        if (!body.empty()) {
            body += '&';
        }
        appendEscaped(body, field.name);
        body += '=';
        appendEscaped(body, field.value);
    }
    return body;
}

}  // namespace roulette
