#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/billing/BillingService.h"
#include "platform/billing/PurchaseSigner.h"
#include "platform/billing/SandboxInventory.h"
#include "platform/billing/SandboxProduct.h"
#include "platform/billing/SandboxPurchaseDialog.h"

namespace roulette {

class Stage;
class UiQueue;

// The desktop's stand-in for the phone's store. Its purchase dialog is a modal overlay on the
// stage; Buy has the purchase signed over the text the game server verifies (order id, item id,
// item type, purchase time, token and payload, one a line), and the item stays owned, also
// across runs, until it is consumed. Every event is posted to the UI queue. It starts only when
// its signer accepts the app's public key.
class SandboxBillingService : public BillingService {
  public:
    // Wall time in milliseconds since the epoch: the purchase time the store reports.
    using EpochClock = std::function<std::int64_t()>;

    static constexpr const char* kItemType = "inapp";
    static constexpr const char* kCanceled = "User canceled";
    static constexpr const char* kAlreadyOwned = "Item already owned";
    static constexpr const char* kUnavailable = "Item unavailable";
    static constexpr const char* kBusy = "Another purchase is in progress";
    static constexpr const char* kNotStarted = "The store service has not been started";
    static constexpr const char* kNotOwned = "Item not owned";
    static constexpr const char* kSignFailed = "The store could not sign the purchase";

    struct Setup {
        std::filesystem::path dataDir;
        std::filesystem::path keyFile;  // the store's private key, PEM: the desktop's signer
        EpochClock now = systemTime;
        SandboxProducts products = chipPackageListing();
    };

    // Signs with the private key in setup.keyFile (KeyFileSigner; the desktop's library).
    SandboxBillingService(Stage& stage, UiQueue& queue, Setup setup);
    // Signs through the signer; setup.keyFile is not used.
    SandboxBillingService(Stage& stage, UiQueue& queue, Setup setup,
                          std::unique_ptr<PurchaseSigner> signer);
    ~SandboxBillingService() override;

    static std::int64_t systemTime();
    // The canonical text the store signs and the game server verifies.
    static std::string signedText(const PurchaseRecord& purchase);

    bool isSupported() const override;
    void setListeners(BillingListeners listeners) override;
    void start(const std::string& publicKey) override;
    void loadOwned() override;
    void purchase(const std::string& productId) override;
    void consume(const std::string& productId) override;

    bool ready() const { return ready_; }
    bool dialogShowing() const { return dialog_ && dialog_->showing(); }
    const PurchaseRecords& owned() const { return inventory_.owned(); }

  private:
    const SandboxProduct* product(const std::string& productId) const;
    void finishPurchase(const std::string& productId, bool bought);
    void purchaseSigned(PurchaseRecord purchase, const std::string& signature);
    PurchaseRecord makePurchase(const std::string& productId) const;
    // Runs report(listeners) later on the UI queue, unless this service is gone by then.
    void post(std::function<void(const BillingListeners&)> report);
    void failPurchase(const std::string& productId, const std::string& reason);

    Stage& stage_;
    UiQueue& queue_;
    Setup setup_;
    std::unique_ptr<PurchaseSigner> signer_;
    SandboxInventory inventory_;
    BillingListeners listeners_;
    bool ready_ = false;
    std::string pendingProduct_;
    bool signing_ = false;
    std::unique_ptr<SandboxPurchaseDialog> dialog_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace roulette
