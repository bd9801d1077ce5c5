/*
 * Leases out read connections so that concurrent readers rarely share a lock: a lease tries the
 * thread's home slot, then the others, and keeps the slot's mutex locked until it is destroyed.
 */
#include "server/db/ReadPool.h"

#include <atomic>

namespace roulette::server {

namespace {

std::size_t homeSlotOfThisThread() {
    static std::atomic<std::size_t> nextThread{0};
    thread_local const std::size_t home = nextThread++;
    return home;
}

}  // namespace

ReadPool::ReadPool(const Store& store, std::size_t slots) : store_(store) {
    slots_.resize(slots == 0 ? 1 : slots);
    for (auto& slot : slots_) {
        slot = std::make_unique<Slot>();
    }
}

ReadPool::Lease ReadPool::lease() {
    // With 4 slots, thread number 6 has home 2 and tries 2, 3, 0, 1; if all are busy it blocks on
    // slot 2.
    std::size_t home = homeSlotOfThisThread() % slots_.size();
    for (std::size_t step = 0; step < slots_.size(); ++step) {
        Slot& slot = *slots_[(home + step) % slots_.size()];
        std::unique_lock lock(slot.mutex, std::try_to_lock);
        if (lock.owns_lock()) {
            return leaseOf(slot, std::move(lock));
        }
    }
    Slot& slot = *slots_[home];
    return leaseOf(slot, std::unique_lock(slot.mutex));
}

ReadPool::Lease ReadPool::leaseOf(Slot& slot, std::unique_lock<std::mutex> lock) {
    // Runs under the slot's lock, so one thread opens the connection; if connect throws, the slot
    // stays empty and a later lease tries again.
    if (!slot.connection) {
        slot.connection = store_.connect(Connection::Role::Read);
    }
    return Lease(std::move(lock), *slot.connection);
}

}  // namespace roulette::server
