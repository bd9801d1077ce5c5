#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/UiQueue.h"
#include "platform/net/HttpClient.h"

namespace roulette {

// Records every POST and lets the test decide how and when each one is answered. Without a
// queue an answer runs its handler at once; with one it is posted there, as the real client
// does, and runs at the queue's next runPending().
class FakeHttpClient : public HttpClient {
  public:
    struct Request {
        std::string url;
        std::map<std::string, std::string> fields;
        FormFields sentFields;  // as sent, in order, duplicates kept
        HttpHandlers handlers;
        int answers = 0;

        bool goesTo(std::string_view path) const;
        // Empty when the field was not sent.
        std::optional<std::string> field(const std::string& name) const;
    };

    FakeHttpClient() = default;
    explicit FakeHttpClient(UiQueue& queue) : queue_(&queue) {}

    void postForm(const std::string& url, const FormFields& fields, HttpHandlers handlers) override;

    const std::vector<Request>& requests() const { return requests_; }
    std::size_t requestCount() const { return requests_.size(); }
    const Request& request(std::size_t index) const;
    const Request& lastRequest() const;
    // The most recent request whose url ends with path.
    std::optional<std::size_t> lastIndexTo(std::string_view path) const;
    std::size_t unansweredCount() const;

    void reply(std::size_t index, std::string body);
    void failTransport(std::size_t index, std::string reason = "connection refused");
    void failSecurity(std::size_t index, std::string reason = "cleartext not permitted");

    void replyToLast(std::string body);
    void failTransportOfLast(std::string reason = "connection refused");
    void failSecurityOfLast(std::string reason = "cleartext not permitted");

  private:
    void answer(std::size_t index, std::function<void(const std::string&)> HttpHandlers::*outcome,
                std::string text);
    std::size_t lastIndex() const;

    UiQueue* queue_ = nullptr;
    std::vector<Request> requests_;
};

}  // namespace roulette
