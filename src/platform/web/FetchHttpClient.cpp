/*
 * Sends form posts through JavaScript functions and returns each outcome as a handler call on the
 * UI queue. postForm files the request under a number, in pending_ for its handlers and in
 * owners() for its client, then starts the fetch. roulette_fetch_done passes that number to
 * finish, which looks up both, removes them and reports. A refused address skips this path but
 * still answers through the queue.
 */
#include "platform/web/FetchHttpClient.h"

#include <emscripten.h>

#include "platform/net/FormEncoder.h"

extern "C" {
int roulette_fetch_refusal(const char* url);
void roulette_fetch_start(int request, const char* url, const std::uint8_t* body,
                          std::size_t bodyLength, int timeoutMs);
void roulette_fetch_abort(int request);

// Called from outside the C++ code: KEEPALIVE stops the linker from dropping it, and C linkage
// keeps its name unmangled.
EMSCRIPTEN_KEEPALIVE void roulette_fetch_done(int request, int status, const std::uint8_t* data,
                                              std::size_t length) {
    roulette::FetchHttpClient::finish(request, status, data, length);
}
}

namespace roulette {
namespace {

// The codes of roulette_fetch_refusal.
enum Refusal { kAllowed = 0, kCleartextOffDevice = 1, kOtherScheme = 2, kNoAddress = 3 };

std::string refusalReason(int refusal, const std::string& url) {
    switch (refusal) {
        case kCleartextOffDevice:
            return "cleartext HTTP is allowed to this device only: " + url;
        case kOtherScheme:
            return "unsupported address scheme: " + url;
        default:
            return "not a valid address: " + url;
    }
}

// Which client a request out belongs to; every client's numbers are unique on the page.
std::map<int, FetchHttpClient*>& owners() {
    // Holds raw pointers, so a client must remove its entries before it dies, as the destructor
    // does.
    static std::map<int, FetchHttpClient*> byRequest;
    return byRequest;
}

int nextRequest() {
    static int last = 0;
    return ++last;
}

// 204 counts as a reply, while 304 goes to the failure handler.
bool isSuccess(int status) {
    return status >= 200 && status < 300;
}

}  // namespace

FetchHttpClient::FetchHttpClient(UiQueue& uiQueue) : uiQueue_(uiQueue) {
}

// Clearing the flag silences handlers that are already queued. Removing the owners entries covers
// the rest: a result that still arrives for one of these requests finds no client and is dropped.
FetchHttpClient::~FetchHttpClient() {
    *alive_ = false;
    for (const auto& [request, pending] : pending_) {
        roulette_fetch_abort(request);
        owners().erase(request);
    }
}

void FetchHttpClient::postForm(const std::string& url, const FormFields& fields,
                               HttpHandlers handlers) {
    if (int refusal = roulette_fetch_refusal(url.c_str()); refusal != kAllowed) {
        post(std::move(handlers.onSecurityFailure), refusalReason(refusal, url));
        return;
    }
    const int request = nextRequest();
    const std::string body = encodeForm(fields);
    // Both entries are made before the fetch starts, so a result finds its client and handlers
    // however soon it comes.
    pending_.emplace(request, Pending{url, std::move(handlers)});
    owners().emplace(request, this);
    roulette_fetch_start(request, url.c_str(), reinterpret_cast<const std::uint8_t*>(body.data()),
                         body.size(), static_cast<int>(kRequestTimeout.count()));
}

void FetchHttpClient::finish(int request, int status, const std::uint8_t* data,
                             std::size_t length) {
    // An unknown number means the request has already finished or its client is gone.
    auto owner = owners().find(request);
    if (owner == owners().end()) {
        return;
    }
    FetchHttpClient& client = *owner->second;
    owners().erase(owner);
    auto pending = client.pending_.find(request);
    if (pending == client.pending_.end()) {
        return;
    }
    // The request is moved out before its entry is erased, since erasing destroys the handlers.
    // Taking both entries out first also means a second result for the same number is ignored.
    Pending finished = std::move(pending->second);
    client.pending_.erase(pending);
    client.report(std::move(finished), status,
                  std::string(reinterpret_cast<const char*>(data), length));
}

// A browser does not tell a TLS failure (a bad certificate, no common cipher) from a lost
// connection, so every failure after the address was allowed is a transport failure.
void FetchHttpClient::report(Pending pending, int status, std::string data) {
    HttpHandlers& handlers = pending.handlers;
    if (isSuccess(status)) {
        post(std::move(handlers.onReply), std::move(data));
    } else if (status == 0) {
        // Status 0 stands for no HTTP answer, so data is used as the text of the reason.
        post(std::move(handlers.onTransportFailure), pending.url + ": " + data);
    } else {
        // Here the response body is dropped and the status is named instead, as in ": HTTP status
        // 404" after the address.
        post(std::move(handlers.onTransportFailure),
             pending.url + ": HTTP status " + std::to_string(status));
    }
}

void FetchHttpClient::post(std::function<void(const std::string&)> handler, std::string text) {
    // The task carries its own copy of alive_ and does not capture this, so it can run after the
    // client is destroyed. The flag is read when the task runs, not when it is queued, and an
    // unset handler is skipped.
    uiQueue_.post([alive = alive_, handler = std::move(handler), text = std::move(text)] {
        if (*alive && handler) {
            handler(text);
        }
    });
}

}  // namespace roulette
