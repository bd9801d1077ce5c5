#include "lobby/PackagesPage.h"

#include "app/RouletteApp.h"
#include "lobby/PackageCatalogue.h"
#include "net/EndpointCatalogue.h"
#include "net/ServerExchange.h"
#include "net/ServerReply.h"
#include "platform/display/TextField.h"
#include "platform/text/NumberText.h"

namespace roulette {

namespace {

std::string failureText(const std::string& itemId, const std::string& reason) {
    return "Failure purchasing '" + itemId + "', reason:" + reason;
}

}  // namespace

PackagesPage::~PackagesPage() {
    if (billing_ != nullptr) {
        billing_->setListeners({});
    }
}

void PackagesPage::onBuyPackageFun(Event&) {
    app_.utils.playSound("Click");
    if (!app_.IAB) {
        initIAB();
    }
    InfoPanel& panel = app_.lobby.panel;
    panel.turnTo(kPackagesPage);
    panel.setText(kMessage, "");
    panel.part(kLoading).setVisible(false);
    panel.attachClose(kClose);
    panel.part(kOrderHistory)
        .onClick([this](Event& e) { app_.lobby.orders.onOrderHisFun(e); }, "onOrderHisFun");
    Node& packs = panel.part(kPacks).childHolder();
    for (std::size_t i = 0; i < PackageCatalogue::kCount; ++i) {
        packs.get(PackageCatalogue::packs()[i].button)
            .onClick([this, i](Event&) { onbtn(i + 1); }, "onbtn" + std::to_string(i + 1));
    }
}

void PackagesPage::initIAB() {
    BillingService* billing = app_.services().billing;
    if (billing == nullptr || !billing->isSupported()) {
        return;
    }
    billing_ = billing;
    app_.IAB = true;
    billing_->setListeners(listeners());
    billing_->start(app_.settings().storeKey);
}

BillingListeners PackagesPage::listeners() {
    BillingListeners l;
    l.onServiceReady = [this] { reloadInventory(); };
    l.onPurchaseSucceeded = [this](const std::string& itemId, const PurchaseRecords& purchases) {
        onPurchaseSucceeded(itemId, purchases);
    };
    l.onPurchaseFailed = [this](const std::string& itemId, const std::string& reason) {
        onPurchaseFailed(itemId, reason);
    };
    l.onInventoryLoaded = [this](const PurchaseRecords& owned) { onInventoryLoaded(owned); };
    l.onConsumeSucceeded = [this](const std::string&) { reloadInventory(); };
    return l;
}

void PackagesPage::onbtn(std::size_t pack) {
    app_.utils.playSound("Click");
    purchaseLevelPack(PackageCatalogue::packs().at(pack - 1).itemId);
}

// Before the store is set up there is no dialog to open: the player reads why at once.
void PackagesPage::purchaseLevelPack(const std::string& itemId) {
    if (!app_.IAB || billing_ == nullptr) {
        showMessage(failureText(itemId, kNoBillingReason));
        return;
    }
    app_.startPurchase = true;
    showMessage("start purchase of managed item " + itemId + "...");
    billing_->purchase(itemId);
}

void PackagesPage::onPurchaseSucceeded(const std::string& itemId,
                                       const PurchaseRecords& purchases) {
    showMessage("Successful purchase of '" + itemId + "...");
    app_.startPurchase = false;
    if (purchases.empty()) {
        return;
    }
    reportOwned(purchases.front());
    reloadInventory();
}

void PackagesPage::onPurchaseFailed(const std::string& itemId, const std::string& reason) {
    showMessage(failureText(itemId, reason));
    app_.startPurchase = false;
}

// An item still owned is a purchase whose report never got the server's answer.
void PackagesPage::onInventoryLoaded(const PurchaseRecords& owned) {
    app_.myPurchases.clear();
    for (const PurchaseRecord& purchase : owned) {
        app_.myPurchases.push_back(purchase.itemId);
    }
    for (const PurchaseRecord& purchase : owned) {
        if (reporting_.count(purchase.orderId) == 0 &&
            PackageCatalogue::find(purchase.itemId) != nullptr) {
            reportOwned(purchase);
        }
    }
}

// Only a signed-in player in the lobby can be credited; otherwise the item waits, owned.
void PackagesPage::reportOwned(const PurchaseRecord& purchase) {
    if (app_.currentScreen() != kLobbyScreen || app_.playerid.empty()) {
        return;
    }
    keepPurchase(purchase);
    IABOrderHistory();
}

void PackagesPage::keepPurchase(const PurchaseRecord& purchase) {
    app_.developerPayload = purchase.developerPayload;
    app_.itemid = purchase.itemId;
    app_.itemType = purchase.itemType;
    app_.orderId = purchase.orderId;
    app_.purchaseTime = purchase.purchaseTime;
    app_.purchaseToken = purchase.purchaseToken;
    app_.signature = purchase.signature;
    const PackageCatalogue::Pack* pack = PackageCatalogue::find(purchase.itemId);
    app_.title = pack ? pack->title : "";
    app_.description = pack ? pack->description : "";
    app_.price = pack ? pack->price : "";
    app_.PCvalue = pack ? pack->chips : AppRecord::kNone;
    app_.status = "success";
}

void PackagesPage::IABOrderHistory() {
    showMessage("");
    FormFields fields{{"userid", app_.playerid},
                      {"developerPayload", app_.developerPayload},
                      {"itemid", app_.itemid},
                      {"itemType", app_.itemType},
                      {"orderId", app_.orderId},
                      {"title", app_.title},
                      {"description", app_.description},
                      {"price", app_.price},
                      {"status", app_.status},
                      {"purchaseTime", formatNumber(app_.purchaseTime)},
                      {"purchaseToken", app_.purchaseToken},
                      {"signature", app_.signature}};
    std::string itemId = app_.itemid;
    std::string orderId = app_.orderId;
    ReplyOwner::Ticket lobbyVisit = app_.screenOwner().ticket();
    reporting_.insert(orderId);
    auto failed = [this, orderId, lobbyVisit](const std::string& reason) {
        reporting_.erase(orderId);
        showBusy();
        if (lobbyVisit.isCurrent()) {
            IOErrorEvent_purchase_fn(reason);
        }
    };
    app_.services().exchange.send(RequestSite::orderPurchase, std::move(fields),
                                  {[this, itemId, orderId, lobbyVisit](const std::string& body) {
                                       reporting_.erase(orderId);
                                       showBusy();
                                       completed_purchase_fn(body, itemId, lobbyVisit.isCurrent());
                                   },
                                   failed, failed},
                                  reports_);
    showMessage(kWaitText);
    showBusy();
}

// Any answer of the server settles the order: credited now, or never (it was credited before,
// or it is refused for good). Only then may the store forget the item.
void PackagesPage::completed_purchase_fn(const std::string& body, const std::string& itemId,
                                         bool sameLobbyVisit) {
    ServerReply reply = ServerReply::forSite(RequestSite::orderPurchase, body);
    std::optional<double> balance = reply.passed() ? reply.number("balance") : std::nullopt;
    if (balance) {
        showMessage(reply.msg());
        if (sameLobbyVisit) {
            app_.chips = *balance;
            app_.lobby.showBalance();
        }
    } else if (reply.refused()) {
        showMessage(reply.msg());
    } else {
        showMessage(std::string(endpointFor(RequestSite::orderPurchase).onUnreadableReply.text));
    }
    if (!reply.unreadable()) {
        consume(itemId);
    }
}

void PackagesPage::IOErrorEvent_purchase_fn(const std::string&) {
    showMessage(
        std::string(endpointFor(RequestSite::orderPurchase).onTransportOrSecurityFailure.text));
}

void PackagesPage::consume(const std::string& itemId) {
    if (billing_ != nullptr) {
        billing_->consume(itemId);
    }
}

void PackagesPage::reloadInventory() {
    if (billing_ != nullptr) {
        billing_->loadOwned();
    }
}

void PackagesPage::onOrderHistoryReportFun() {
    app_.lobby.orders.onOrderHistoryReportFun();
}

void PackagesPage::showBusy() {
    if (app_.lobby.panel.page() != kPackagesPage) {
        return;
    }
    if (Node* indicator = app_.lobby.panel.findPart(kLoading)) {
        indicator->setVisible(!reporting_.empty());
    }
}

void PackagesPage::showMessage(const std::string& text) {
    if (app_.lobby.panel.page() != kPackagesPage) {
        return;
    }
    if (auto* line = dynamic_cast<TextField*>(app_.lobby.panel.findPart(kMessage))) {
        line->setText(text);
    }
}

}  // namespace roulette
