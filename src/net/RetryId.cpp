/*
 * Keeps one id for the latest request text; A, then B, then A again gives three ids.
 */
#include "net/RetryId.h"

#include "net/RequestId.h"

namespace roulette {

const std::string& RetryId::idFor(const std::string& request) {
    if (id_.empty() || request != request_) {
        request_ = request;
        id_ = RequestId::fresh();
    }
    return id_;
}

void RetryId::forget() {
    request_.clear();
    id_.clear();
}

}  // namespace roulette
