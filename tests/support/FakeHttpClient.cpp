/*
 * Keeps every posted form in a vector, from which the test picks one by index and chooses its
 * outcome. The reply and failure methods all end in answer(), which takes the matching handler by
 * member pointer and runs it or posts it to the queue. Nothing is ever removed, so an index stays
 * valid for the client's life.
 */
#include "support/FakeHttpClient.h"

#include <stdexcept>

namespace roulette {

bool FakeHttpClient::Request::goesTo(std::string_view path) const {
    // The size check comes first because the subtraction below would wrap for a url shorter than
    // path.
    return url.size() >= path.size() &&
           url.compare(url.size() - path.size(), path.size(), path) == 0;
}

std::optional<std::string> FakeHttpClient::Request::field(const std::string& name) const {
    const auto found = fields.find(name);
    if (found == fields.end()) {
        return std::nullopt;
    }
    return found->second;
}

void FakeHttpClient::postForm(const std::string& url, const FormFields& fields,
                              HttpHandlers handlers) {
    Request request{url, {}, fields, std::move(handlers)};
    for (const auto& field : fields) {
        // A name sent twice keeps its last value here, while sentFields still holds both.
        request.fields[field.name] = field.value;
    }
    requests_.push_back(std::move(request));
}

const FakeHttpClient::Request& FakeHttpClient::request(std::size_t index) const {
    if (index >= requests_.size()) {
        throw std::out_of_range("FakeHttpClient: no request number " + std::to_string(index));
    }
    return requests_[index];
}

const FakeHttpClient::Request& FakeHttpClient::lastRequest() const {
    return request(lastIndex());
}

std::optional<std::size_t> FakeHttpClient::lastIndexTo(std::string_view path) const {
    // i runs one above the index it looks at, so the unsigned counter ends at 0 without wrapping,
    // also when nothing was sent.
    for (std::size_t i = requests_.size(); i > 0; --i) {
        if (requests_[i - 1].goesTo(path)) {
            return i - 1;
        }
    }
    return std::nullopt;
}

std::size_t FakeHttpClient::unansweredCount() const {
    std::size_t count = 0;
    for (const auto& request : requests_) {
        count += request.answers == 0 ? 1 : 0;
    }
    return count;
}

void FakeHttpClient::reply(std::size_t index, std::string body) {
    answer(index, &HttpHandlers::onReply, std::move(body));
}

void FakeHttpClient::failTransport(std::size_t index, std::string reason) {
    answer(index, &HttpHandlers::onTransportFailure, std::move(reason));
}

void FakeHttpClient::failSecurity(std::size_t index, std::string reason) {
    answer(index, &HttpHandlers::onSecurityFailure, std::move(reason));
}

void FakeHttpClient::replyToLast(std::string body) {
    reply(lastIndex(), std::move(body));
}

void FakeHttpClient::failTransportOfLast(std::string reason) {
    failTransport(lastIndex(), std::move(reason));
}

void FakeHttpClient::failSecurityOfLast(std::string reason) {
    failSecurity(lastIndex(), std::move(reason));
}

// A second answer to the same request is allowed on purpose: it lets a test check that the
// code above the client hands on only the first.
void FakeHttpClient::answer(std::size_t index,
                            std::function<void(const std::string&)> HttpHandlers::*outcome,
                            std::string text) {
    if (index >= requests_.size()) {
        throw std::out_of_range("FakeHttpClient: no request number " + std::to_string(index));
    }
    Request& request = requests_[index];
    ++request.answers;
    // A copy, so that the stored handler can serve a second answer. It also lets the handler post
    // another form: that may grow requests_ and leave the reference above dangling, but the
    // closure no longer needs it.
    auto handler = request.handlers.*outcome;
    auto run = [handler = std::move(handler), text = std::move(text)] {
        if (handler) {
            handler(text);
        }
    };
    // The request already counts as answered here, even though a queued handler has yet to run.
    if (queue_ != nullptr) {
        queue_->post(std::move(run));
    } else {
        run();
    }
}

std::size_t FakeHttpClient::lastIndex() const {
    if (requests_.empty()) {
        throw std::out_of_range("FakeHttpClient: nothing was sent");
    }
    return requests_.size() - 1;
}

}  // namespace roulette
