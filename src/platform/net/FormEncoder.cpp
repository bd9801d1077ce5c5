/*
 * Builds a form body by percent-escaping each name and value with libcurl.
 */
#include "platform/net/FormEncoder.h"

#include <curl/curl.h>

#include <memory>
#include <new>

namespace roulette {
namespace {

std::string escape(const std::string& text) {
    std::unique_ptr<char, decltype(&curl_free)> escaped(
        curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), &curl_free);
    if (!escaped) {
        throw std::bad_alloc();
    }
    return escaped.get();
}

}  // namespace

// Fields "a b" = "1&2" and "c" = "" give "a%20b=1%262&c=". Each field adds at least its '=', so a
// non-empty body means a separator is due.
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

}  // namespace roulette
