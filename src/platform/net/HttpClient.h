#pragma once

#include <functional>
#include <string>
#include <vector>

namespace roulette {

struct FormField {
    std::string name;
    std::string value;
};
using FormFields = std::vector<FormField>;

// Exactly one of the three runs, later, on the UI thread.
struct HttpHandlers {
    std::function<void(const std::string& body)> onReply;
    // No connection, no answer in time, or an HTTP error status.
    std::function<void(const std::string& reason)> onTransportFailure;
    // Refused before sending (cleartext to a non-loopback host) or a TLS failure.
    std::function<void(const std::string& reason)> onSecurityFailure;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Form-encoded POST; returns at once, never blocks the UI thread.
    virtual void postForm(const std::string& url, const FormFields& fields,
                          HttpHandlers handlers) = 0;
};

}  // namespace roulette
