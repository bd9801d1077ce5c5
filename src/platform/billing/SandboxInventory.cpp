/*
 * Keeps the owned purchases in a vector that mirrors one JSON array in the local store. The
 * constructor fills the vector from that array, lookups read only the vector, and add() and
 * remove() change it and then write the whole list back through save(). toJson() and fromJson()
 * must agree on the field names, or saved purchases are skipped at the next start.
 */
#include "platform/billing/SandboxInventory.h"

#include <algorithm>
#include <cstdint>
#include <iostream>

namespace roulette {

namespace {

constexpr const char* kOwnedKey = "owned";

// The time is a double in the record but is written as an integer, since fromJson() refuses a
// number stored as 5.0.
nlohmann::json toJson(const PurchaseRecord& purchase) {
    return {{"developerPayload", purchase.developerPayload},
            {"itemId", purchase.itemId},
            {"itemType", purchase.itemType},
            {"orderId", purchase.orderId},
            {"purchaseTime", static_cast<std::int64_t>(purchase.purchaseTime)},
            {"purchaseToken", purchase.purchaseToken},
            {"signature", purchase.signature}};
}

// Checks every field before assigning the first, so a false return leaves the record untouched and
// no conversion throws on a wrong type.
bool fromJson(const nlohmann::json& entry, PurchaseRecord& purchase) {
    const char* texts[] = {"developerPayload", "itemId",        "itemType",
                           "orderId",          "purchaseToken", "signature"};
    if (!entry.is_object() || !entry.contains("purchaseTime") ||
        !entry["purchaseTime"].is_number_integer()) {
        return false;
    }
    for (const char* key : texts) {
        if (!entry.contains(key) || !entry[key].is_string()) {
            return false;
        }
    }
    purchase.developerPayload = entry["developerPayload"];
    purchase.itemId = entry["itemId"];
    purchase.itemType = entry["itemType"];
    purchase.orderId = entry["orderId"];
    purchase.purchaseTime = static_cast<double>(entry["purchaseTime"].get<std::int64_t>());
    purchase.purchaseToken = entry["purchaseToken"];
    purchase.signature = entry["signature"];
    return true;
}

}  // namespace

SandboxInventory::SandboxInventory(const std::filesystem::path& dataDir)
    : store_(dataDir, kStoreName) {
    std::optional<nlohmann::json> saved = store_.get(kOwnedKey);
    if (!saved || !saved->is_array()) {
        return;
    }
    for (const nlohmann::json& entry : *saved) {
        PurchaseRecord purchase;
        if (!fromJson(entry, purchase)) {
            std::cerr << "sandbox store: skipping an unreadable owned item in "
                      << store_.path().string() << '\n';
        } else if (find(purchase.itemId) == nullptr) {
            // The first entry for an item id wins; later ones, like unreadable ones, are gone from
            // the store after the next save().
            owned_.push_back(std::move(purchase));
        }
    }
}

// The pointer goes into owned_, so an add() or remove() can leave it dangling.
const PurchaseRecord* SandboxInventory::find(const std::string& itemId) const {
    auto it = std::find_if(owned_.begin(), owned_.end(),
                           [&](const PurchaseRecord& p) { return p.itemId == itemId; });
    return it == owned_.end() ? nullptr : &*it;
}

// Does not look for a purchase of the same item: call find() first to keep one per id.
void SandboxInventory::add(PurchaseRecord purchase) {
    owned_.push_back(std::move(purchase));
    save();
}

bool SandboxInventory::remove(const std::string& itemId) {
    auto it = std::find_if(owned_.begin(), owned_.end(),
                           [&](const PurchaseRecord& p) { return p.itemId == itemId; });
    if (it == owned_.end()) {
        return false;
    }
    owned_.erase(it);
    save();
    return true;
}

void SandboxInventory::save() {
    nlohmann::json list = nlohmann::json::array();
    for (const PurchaseRecord& purchase : owned_) {
        list.push_back(toJson(purchase));
    }
    store_.set(kOwnedKey, std::move(list));
    store_.flush();
}

}  // namespace roulette
