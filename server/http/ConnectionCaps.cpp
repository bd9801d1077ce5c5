/*
 * Admits connections against two caps under one mutex and hands out a token whose destructor calls
 * release(). The token refers back to the ConnectionCaps, which must therefore outlive it.
 */
#include "server/http/ConnectionCaps.h"

namespace roulette::server {

ConnectionCaps::Admission::Admission(ConnectionCaps& caps, std::string address)
    : caps_(caps), address_(std::move(address)) {
}

ConnectionCaps::Admission::~Admission() {
    caps_.release(address_);
}

ConnectionCaps::ConnectionCaps(int maxTotal, int maxPerAddress)
    : maxTotal_(maxTotal), maxPerAddress_(maxPerAddress) {
}

std::unique_ptr<ConnectionCaps::Admission> ConnectionCaps::admit(const std::string& address) {
    std::lock_guard lock(mutex_);
    // This lookup inserts a zero for an unknown address, so a refusal must erase it again or
    // refused addresses would pile up in the map.
    int& open = perAddress_[address];
    if (total_ >= maxTotal_ || open >= maxPerAddress_) {
        if (open == 0) {
            perAddress_.erase(address);
        }
        return nullptr;
    }
    ++open;
    ++total_;
    return std::make_unique<Admission>(*this, address);
}

int ConnectionCaps::total() const {
    std::lock_guard lock(mutex_);
    return total_;
}

void ConnectionCaps::release(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto found = perAddress_.find(address);
    // The entry goes with the address's last connection, so the map holds just addresses that have
    // one open.
    if (found != perAddress_.end() && --found->second == 0) {
        perAddress_.erase(found);
    }
    --total_;
}

}  // namespace roulette::server
