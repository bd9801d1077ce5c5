#pragma once

#include <cstddef>

#include "BetBook.h"
#include "LatencySample.h"

namespace roulette::server::load {

// What one phase of load measured: every reply, refusal and request that got no reply.
struct LoadResult {
    double seconds = 0;
    std::size_t replies = 0;   // whole HTTP replies
    std::size_t accepted = 0;  // replies with Status OK
    std::size_t skipped = 0;   // not sent: the account had bet in that game already
    LatencySample latency;
    LatencySample worstWaits;  // each connection's slowest request, where a phase keeps them
    RefusalTally refusals;
    BetBook book;

    double repliesPerSecond() const { return seconds > 0 ? double(replies) / seconds : 0; }
    double acceptedPerSecond() const { return seconds > 0 ? double(accepted) / seconds : 0; }
    std::size_t unanswered() const { return latency.unanswered(); }

    void merge(const LoadResult& other) {
        replies += other.replies;
        accepted += other.accepted;
        skipped += other.skipped;
        latency.merge(other.latency);
        refusals.merge(other.refusals);
        book.merge(other.book);
    }
};

}  // namespace roulette::server::load
