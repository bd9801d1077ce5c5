/*
 * Takes a purchase through three stages: purchase() checks the request and opens the dialog,
 * finishPurchase() closes it and hands a new record to the signer, and purchaseSigned() stores the
 * signed record and reports it. The dialog and then signing_ mark a purchase as under way, so a
 * second one is refused meanwhile. start() has to set ready_ before loading, buying or consuming
 * can succeed. Results go to the listeners through post(), not from within the call that caused
 * them.
 */
#include "platform/billing/SandboxBillingService.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <iostream>

#include "platform/core/UiQueue.h"
#include "platform/display/Stage.h"

namespace roulette {

namespace {

// Random hex digits from the system's generator: order ids must never repeat, since the game
// server credits each one once, whoever reports it.
std::string randomHex(std::size_t bytes) {
    std::array<unsigned char, 32> buffer{};
    // A request for more than 32 bytes is cut to 32; each byte drawn gives two digits.
    bytes = std::min(bytes, buffer.size());
    randombytes_buf(buffer.data(), bytes);
    std::string hex;
    char digits[3];
    for (std::size_t i = 0; i < bytes; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", buffer[i]);
        hex += digits;
    }
    return hex;
}

std::string orderId() {
    // 8 bytes give 16 digits, exactly four groups of four: 0123456789abcdef becomes
    // SBX.0123-4567-89ab-cdef. With fewer than 12 digits the last substr would throw.
    std::string hex = randomHex(8);
    return "SBX." + hex.substr(0, 4) + "-" + hex.substr(4, 4) + "-" + hex.substr(8, 4) + "-" +
           hex.substr(12, 4);
}

template <class Listener, class... Args>
void fire(const Listener& listener, const Args&... args) {
    if (listener) {
        listener(args...);
    }
}

}  // namespace

// inventory_ reads its folder from setup_, since the parameter is already moved from; setup_ must
// stay declared before inventory_.
SandboxBillingService::SandboxBillingService(Stage& stage, UiQueue& queue, Setup setup,
                                             std::unique_ptr<PurchaseSigner> signer)
    : stage_(stage),
      queue_(queue),
      setup_(std::move(setup)),
      signer_(std::move(signer)),
      inventory_(setup_.dataDir) {
    // An already initialized library answers 1, so only a negative result means failure.
    if (sodium_init() < 0) {
        std::cerr << "sandbox store: libsodium could not start\n";
    }
}

SandboxBillingService::~SandboxBillingService() = default;

std::int64_t SandboxBillingService::systemTime() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string SandboxBillingService::signedText(const PurchaseRecord& purchase) {
    // The time is cast to an integer because to_string on a double would add decimals, as in
    // 1700000000000.000000. No newline follows the payload.
    return purchase.orderId + '\n' + purchase.itemId + '\n' + purchase.itemType + '\n' +
           std::to_string(static_cast<std::int64_t>(purchase.purchaseTime)) + '\n' +
           purchase.purchaseToken + '\n' + purchase.developerPayload;
}

bool SandboxBillingService::isSupported() const {
    return signer_->canSign();
}

void SandboxBillingService::setListeners(BillingListeners listeners) {
    listeners_ = std::move(listeners);
}

void SandboxBillingService::start(const std::string& publicKey) {
    // The answer is kept at once and only its report is queued, so loadOwned() or purchase() may
    // be called without waiting for the ready event.
    ready_ = signer_->acceptsAppKey(publicKey);
    if (ready_) {
        post([](const BillingListeners& l) { fire(l.onServiceReady); });
        return;
    }
    post([](const BillingListeners& l) { fire(l.onServiceNotSupported); });
}

void SandboxBillingService::loadOwned() {
    if (!ready_) {
        post([](const BillingListeners& l) {
            fire(l.onInventoryFailed, std::string("service-not-started"), std::string(kNotStarted));
        });
        return;
    }
    // The list is copied here, so the report shows what was owned at the time of the call, even if
    // a purchase or consume changes it before the queue runs.
    post([owned = inventory_.owned()](const BillingListeners& l) {
        fire(l.onInventoryLoaded, owned);
    });
}

void SandboxBillingService::purchase(const std::string& productId) {
    if (dialog_ && !dialog_->showing()) {
        // Something cleared the stage under the sheet: that purchase ends as a cancel.
        finishPurchase(pendingProduct_, false);
    }
    const SandboxProduct* listed = product(productId);
    // The order of the checks decides the reason given: an unlisted item requested while a dialog
    // is open fails as busy, not as unavailable.
    if (!ready_) {
        failPurchase(productId, kNotStarted);
    } else if (dialogShowing() || signing_) {
        failPurchase(productId, kBusy);
    } else if (listed == nullptr) {
        failPurchase(productId, kUnavailable);
    } else if (inventory_.find(productId) != nullptr) {
        failPurchase(productId, kAlreadyOwned);
    } else {
        pendingProduct_ = productId;
        dialog_ = std::make_unique<SandboxPurchaseDialog>(
            stage_, *listed,
            SandboxPurchaseDialog::Handlers{[this] { finishPurchase(pendingProduct_, true); },
                                            [this] { finishPurchase(pendingProduct_, false); }});
    }
}

void SandboxBillingService::consume(const std::string& productId) {
    if (!ready_) {
        post([](const BillingListeners& l) {
            fire(l.onConsumeFailed, std::string("service-not-started"), std::string(kNotStarted));
        });
    } else if (!inventory_.remove(productId)) {
        post([productId](const BillingListeners& l) {
            fire(l.onConsumeFailed, std::string("item-not-owned"),
                 std::string(kNotOwned) + ": " + productId);
        });
    } else {
        post([productId](const BillingListeners& l) { fire(l.onConsumeSucceeded, productId); });
    }
}

const SandboxProduct* SandboxBillingService::product(const std::string& productId) const {
    auto it = std::find_if(setup_.products.begin(), setup_.products.end(),
                           [&](const SandboxProduct& p) { return p.id == productId; });
    return it == setup_.products.end() ? nullptr : &*it;
}

void SandboxBillingService::finishPurchase(const std::string& productId, bool bought) {
    // Callers pass pendingProduct_ itself by reference, and it is cleared below, so the id is
    // copied first.
    std::string itemId = productId;
    dialog_.reset();
    pendingProduct_.clear();
    if (!bought) {
        failPurchase(itemId, kCanceled);
        return;
    }
    // Set before sign(), because the signer may answer before it returns. Set afterwards, the flag
    // would stay true and block later purchases as busy.
    signing_ = true;
    PurchaseRecord record = makePurchase(itemId);
    signer_->sign(
        record, [this, alive = std::weak_ptr<bool>(alive_), record](const std::string& signature) {
            // The answer may come after this service is destroyed. alive_ goes with it and the
            // weak pointer expires, so the members are not touched.
            if (!alive.expired()) {
                purchaseSigned(record, signature);
            }
        });
}

void SandboxBillingService::purchaseSigned(PurchaseRecord purchase, const std::string& signature) {
    signing_ = false;
    const std::string itemId = purchase.itemId;
    if (signature.empty()) {
        failPurchase(itemId, kSignFailed);
        return;
    }
    purchase.signature = signature;
    // Stored before the success is queued, so a listener that calls consume() or loadOwned() in
    // response already finds the item.
    inventory_.add(purchase);
    post([itemId, purchase](const BillingListeners& l) {
        fire(l.onPurchaseSucceeded, itemId, PurchaseRecords{purchase});
    });
}

PurchaseRecord SandboxBillingService::makePurchase(const std::string& productId) const {
    // The payload stays empty, so the signed text of such a record ends with a newline. The
    // signature is filled in once the signer answers.
    PurchaseRecord record;
    record.itemId = productId;
    record.itemType = kItemType;
    record.orderId = orderId();
    record.purchaseTime = static_cast<double>(setup_.now());
    record.purchaseToken = randomHex(24);
    return record;
}

void SandboxBillingService::post(std::function<void(const BillingListeners&)> report) {
    queue_.post([this, alive = std::weak_ptr<bool>(alive_), report = std::move(report)] {
        if (alive.expired()) {
            return;
        }
        // Listeners are looked up when the task runs, so ones set after the event was posted still
        // receive it. The copy keeps the running function alive if it calls setListeners().
        BillingListeners listeners = listeners_;
        report(listeners);
    });
}

void SandboxBillingService::failPurchase(const std::string& productId, const std::string& reason) {
    post([productId, reason](const BillingListeners& l) {
        fire(l.onPurchaseFailed, productId, reason);
    });
}

}  // namespace roulette
