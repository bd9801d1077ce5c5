#pragma once

#include <functional>
#include <string>
#include <vector>

namespace roulette {

// One purchase as the store reports it.
struct PurchaseRecord {
    std::string developerPayload;
    std::string itemId;
    std::string itemType;
    std::string orderId;
    double purchaseTime = 0;  // milliseconds since the epoch, as the store gives it
    std::string purchaseToken;
    std::string signature;  // base64 signature by the store over the purchase data
};
using PurchaseRecords = std::vector<PurchaseRecord>;

// The events of the billing service; each runs later, on the UI thread.
struct BillingListeners {
    std::function<void()> onServiceReady;
    std::function<void()> onServiceNotSupported;
    std::function<void(const std::string& itemId, const PurchaseRecords& purchases)>
        onPurchaseSucceeded;
    std::function<void(const std::string& itemId, const std::string& reason)> onPurchaseFailed;
    std::function<void(const PurchaseRecords& owned)> onInventoryLoaded;
    std::function<void(const std::string& errorId, const std::string& text)> onInventoryFailed;
    std::function<void(const std::string& itemId)> onConsumeSucceeded;
    std::function<void(const std::string& errorId, const std::string& text)> onConsumeFailed;
};

// The store's in-app billing of the device. One service object lives for the whole run.
class BillingService {
  public:
    virtual ~BillingService() = default;

    virtual bool isSupported() const = 0;
    // Replaces the listeners; events without a listener are dropped.
    virtual void setListeners(BillingListeners listeners) = 0;
    // publicKey: the app's base64 RSA public key from the store. Later: ready or not supported.
    virtual void start(const std::string& publicKey) = 0;
    // Later: inventory loaded or inventory failed.
    virtual void loadOwned() = 0;
    // Opens the store's purchase dialog. Later: purchase succeeded or purchase failed.
    virtual void purchase(const std::string& productId) = 0;
    // Lets the product be bought again. Later: consume succeeded or consume failed.
    virtual void consume(const std::string& productId) = 0;
};

}  // namespace roulette
