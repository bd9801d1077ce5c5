#pragma once

#include <string>
#include <vector>

namespace roulette::server::load {

// Latencies in milliseconds; a request that got no reply counts as slower than every reply.
class LatencySample {
  public:
    void add(double milliseconds) { replies_.push_back(milliseconds); }
    void addUnanswered() { ++unanswered_; }
    void merge(const LatencySample& other);

    std::size_t count() const { return replies_.size() + unanswered_; }
    std::size_t unanswered() const { return unanswered_; }
    // The q-quantile (0..1); infinity when it falls on an unanswered request.
    double quantile(double q) const;
    double max() const { return quantile(1.0); }

    // "12.3 ms", or "> 4 s (no reply)" when the quantile has none.
    static std::string format(double milliseconds);

  private:
    mutable std::vector<double> replies_;
    mutable bool sorted_ = false;
    std::size_t unanswered_ = 0;
};

}  // namespace roulette::server::load
