#pragma once

#include <filesystem>
#include <string>

#include "platform/billing/BillingService.h"
#include "platform/storage/LocalStore.h"

namespace roulette {

// The sandbox store's owned items, one purchase per item id, kept in the local store
// "sandbox-store" so that an unconsumed purchase outlives the run, as with a real store.
class SandboxInventory {
  public:
    static constexpr const char* kStoreName = "sandbox-store";

    explicit SandboxInventory(const std::filesystem::path& dataDir);

    const PurchaseRecords& owned() const { return owned_; }
    const PurchaseRecord* find(const std::string& itemId) const;
    void add(PurchaseRecord purchase);
    bool remove(const std::string& itemId);

  private:
    void save();

    LocalStore store_;
    PurchaseRecords owned_;
};

}  // namespace roulette
