#pragma once

#include <string>

namespace roulette {

// The request id of one request that may have been applied although no answer came: while the
// same request is sent again it keeps its id, so the server applies it once. An answer, or a
// request that asks something else, ends it.
class RetryId {
  public:
    // The id kept for this request (what it asks, as text), or else a fresh one, kept from now.
    const std::string& idFor(const std::string& request);
    // The request has its answer: the same request sent later is a new one.
    void forget();

  private:
    std::string request_;
    std::string id_;
};

}  // namespace roulette
