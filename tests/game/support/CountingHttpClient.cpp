/*
 * Wraps the three outcome handlers of each request so that whichever runs lowers the count that
 * postForm raised.
 */
#include "game/support/CountingHttpClient.h"

namespace roulette::test {

namespace {

std::function<void(const std::string&)> counted(std::function<void(const std::string&)> handler,
                                                std::atomic<int>& outstanding) {
    return [handler = std::move(handler), &outstanding](const std::string& text) {
        // Lowered before the handler runs, and also when there is none, so a request sent from
        // inside the handler is counted separately.
        --outstanding;
        if (handler) {
            handler(text);
        }
    };
}

}  // namespace

void CountingHttpClient::postForm(const std::string& url, const FormFields& fields,
                                  HttpHandlers handlers) {
    // Raised before the hand-over, since an outcome may run before the target returns.
    ++outstanding_;
    target_->postForm(url, fields,
                      {counted(std::move(handlers.onReply), outstanding_),
                       counted(std::move(handlers.onTransportFailure), outstanding_),
                       counted(std::move(handlers.onSecurityFailure), outstanding_)});
}

}  // namespace roulette::test
