#pragma once

#include <atomic>
#include <memory>

#include "platform/net/HttpClient.h"

namespace roulette::test {

// Hands requests to another client and counts those whose outcome has not yet run, so that a
// test on a virtual clock can let a real server answer before time moves on.
class CountingHttpClient : public HttpClient {
  public:
    explicit CountingHttpClient(std::unique_ptr<HttpClient> target) : target_(std::move(target)) {}
    void postForm(const std::string& url, const FormFields& fields, HttpHandlers handlers) override;
    int outstanding() const { return outstanding_.load(); }

  private:
    std::unique_ptr<HttpClient> target_;
    std::atomic<int> outstanding_{0};
};

}  // namespace roulette::test
