/*
 * Quantiles are read by rank from a list sorted on demand. Unanswered requests are only counted,
 * yet rank behind the stored replies, so quantile() can return NaN or infinity, which format()
 * turns into words.
 */
#include "LatencySample.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace roulette::server::load {

void LatencySample::merge(const LatencySample& other) {
    replies_.insert(replies_.end(), other.replies_.begin(), other.replies_.end());
    unanswered_ += other.unanswered_;
    sorted_ = false;
}

double LatencySample::quantile(double q) const {
    if (count() == 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (!sorted_) {
        std::sort(replies_.begin(), replies_.end());
        sorted_ = true;
    }
    // Nearest rank, counted from 1: with 148 replies and 2 unanswered, q = 0.99 gives ceil(148.5)
    // = 149, which is past the replies and so infinite. The clamp lifts the rank 0 of q = 0 to the
    // fastest request.
    auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(count())));
    rank = std::clamp<std::size_t>(rank, 1, count());
    if (rank > replies_.size()) {
        return std::numeric_limits<double>::infinity();
    }
    return replies_[rank - 1];
}

std::string LatencySample::format(double milliseconds) {
    char text[64];
    if (std::isnan(milliseconds)) {
        return "n/a";
    }
    if (std::isinf(milliseconds)) {
        return "no reply";
    }
    if (milliseconds >= 1000) {
        std::snprintf(text, sizeof text, "%.2f s", milliseconds / 1000);
    } else if (milliseconds >= 10) {
        std::snprintf(text, sizeof text, "%.0f ms", milliseconds);
    } else {
        std::snprintf(text, sizeof text, "%.2f ms", milliseconds);
    }
    return text;
}

}  // namespace roulette::server::load
