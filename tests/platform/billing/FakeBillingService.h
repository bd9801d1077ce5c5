#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/billing/BillingService.h"
#include "platform/core/UiQueue.h"

namespace roulette {

// A store whose answers the test gives: it records what the app asks and posts the events
// the test names to the UI queue, as a real store reports them later.
class FakeBillingService : public BillingService {
  public:
    explicit FakeBillingService(UiQueue& queue) : queue_(queue) {}

    bool isSupported() const override { return supported; }
    void setListeners(BillingListeners l) override { listeners = std::move(l); }
    void start(const std::string& publicKey) override { starts.push_back(publicKey); }
    void loadOwned() override { ++inventoryLoads; }
    void purchase(const std::string& productId) override { purchases.push_back(productId); }
    void consume(const std::string& productId) override { consumed.push_back(productId); }

    static PurchaseRecord record(const std::string& itemId, const std::string& orderId) {
        return {"", itemId, "inapp", orderId, 1717171717171, "token-" + orderId, "c2lnbmVk"};
    }

    void ready() {
        post([](const BillingListeners& l) { l.onServiceReady(); });
    }
    void bought(const std::string& itemId, const std::string& orderId) {
        PurchaseRecords records{record(itemId, orderId)};
        post([=](const BillingListeners& l) { l.onPurchaseSucceeded(itemId, records); });
    }
    void failed(const std::string& itemId, const std::string& reason) {
        post([=](const BillingListeners& l) { l.onPurchaseFailed(itemId, reason); });
    }
    void owns(PurchaseRecords owned) {
        post([=](const BillingListeners& l) { l.onInventoryLoaded(owned); });
    }
    void consumeDone(const std::string& itemId) {
        post([=](const BillingListeners& l) { l.onConsumeSucceeded(itemId); });
    }

    bool supported = true;
    BillingListeners listeners;
    std::vector<std::string> starts;
    std::vector<std::string> purchases;
    std::vector<std::string> consumed;
    int inventoryLoads = 0;

  private:
    template <class Report>
    void post(Report report) {
        queue_.post([this, report] {
            BillingListeners current = listeners;
            report(current);
        });
    }

    UiQueue& queue_;
};

}  // namespace roulette
