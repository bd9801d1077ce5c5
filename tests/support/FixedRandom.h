#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/anim/RandomSource.h"

namespace roulette {

// Gives the listed values in turn, then starts over; for tests.
class FixedRandom : public RandomSource {
  public:
    explicit FixedRandom(std::vector<double> values) : values_(std::move(values)) {}
    double next() override {
        if (values_.empty()) {
            return 0.0;
        }
        double value = values_[index_ % values_.size()];
        ++index_;
        return value;
    }

  private:
    std::vector<double> values_;
    std::size_t index_ = 0;
};

}  // namespace roulette
