/*
 * Sells the chip packages through the store and reports each purchase to the server, which answers
 * with the new balance. An item stays owned in the store until the server has given a readable
 * answer; only then is it consumed. Each inventory load therefore picks up purchases still
 * unsettled and reports them again. reporting_ holds the orders awaiting a reply, and reportIds_
 * the request id each order keeps across attempts. The object outlives lobby visits, so the page's
 * message line and indicator are reached through shownParts once the page has been built.
 */
#include "lobby/PackagesPage.h"

#include "lobby/LobbyScreen.h"
#include "lobby/PackageCatalogue.h"
#include "net/EndpointCatalogue.h"
#include "net/RequestId.h"
#include "net/ServerExchange.h"
#include "net/ServerReply.h"
#include "platform/display/TextField.h"
#include "platform/text/NumberText.h"

namespace roulette {

namespace {

std::string failureText(const std::string& itemId, const std::string& reason) {
    return "Failure purchasing '" + itemId + "', reason:" + reason;
}

// The buttons come in catalogue order, so a button's index is also the index of its pack.
std::vector<Node*> buyButtonsOf(Node& page) {
    Node& packs = page.get(PackagesPage::kPacks).childHolder();
    std::vector<Node*> buttons;
    for (std::size_t i = 0; i < PackageCatalogue::kCount; ++i) {
        buttons.push_back(&packs.get(PackageCatalogue::packs()[i].button));
    }
    return buttons;
}

}  // namespace

PackagesPage::Parts::Parts(Node& page)
    : message(page.getAs<TextField>(kMessage)),
      loading(page.get(kLoading)),
      close(page.get(kClose)),
      orderHistory(page.get(kOrderHistory)),
      buyButtons(buyButtonsOf(page)) {
}

PackagesPage::~PackagesPage() {
    if (billing_ != nullptr) {
        // The listeners capture this object, so empty ones replace them before it goes away.
        billing_->setListeners({});
    }
}

void PackagesPage::onBuyPackageFun(Event&) {
    host_.playSound("Click");
    // IAB stays false while billing is missing or unsupported, so each opening of the page tries
    // the setup again.
    if (!IAB) {
        initIAB();
    }
    LobbyScreen* lobby = host_.lobby();
    if (lobby == nullptr) {
        return;
    }
    InfoPanel& panel = lobby->panel;
    parts_.emplace(panel.turnTo(kPackagesPage));
    parts_->message.setText("");
    parts_->loading.setVisible(false);
    panel.attachClose(parts_->close);
    pageButtons_.clear();
    pageButtons_.push_back(parts_->orderHistory.connect(
        EventKind::Click, [lobby](Event& e) { lobby->orders.onOrderHisFun(e); }));
    for (std::size_t i = 0; i < parts_->buyButtons.size(); ++i) {
        // Packs are numbered from 1 here: the first button has i = 0 and calls onbtn(1), which
        // reads packs() at 0.
        pageButtons_.push_back(
            parts_->buyButtons[i]->connect(EventKind::Click, [this, i](Event&) { onbtn(i + 1); }));
    }
}

void PackagesPage::initIAB() {
    BillingService* billing = host_.billing();
    if (billing == nullptr || !billing->isSupported()) {
        return;
    }
    billing_ = billing;
    IAB = true;
    // The listeners are in place before the start, so the ready call that triggers the first
    // inventory load cannot be missed.
    billing_->setListeners(listeners());
    billing_->start(host_.storeKey());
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
    host_.playSound("Click");
    // A pack number outside 1 to 5 makes at() throw; 0 wraps round to a huge index and throws as
    // well.
    purchaseLevelPack(PackageCatalogue::packs().at(pack - 1).itemId);
}

// Before the store is set up there is no dialog to open: the player reads why at once.
void PackagesPage::purchaseLevelPack(const std::string& itemId) {
    if (!IAB || billing_ == nullptr) {
        showMessage(failureText(itemId, kNoBillingReason));
        return;
    }
    startPurchase = true;
    showMessage("start purchase of managed item " + itemId + "...");
    billing_->purchase(itemId);
}

void PackagesPage::onPurchaseSucceeded(const std::string& itemId,
                                       const PurchaseRecords& purchases) {
    showMessage("Successful purchase of '" + itemId + "...");
    startPurchase = false;
    if (purchases.empty()) {
        return;
    }
    // The report goes first, which puts the order into reporting_; the inventory load that follows
    // then finds the same item owned and does not report it a second time.
    reportOwned(purchases.front());
    reloadInventory();
}

void PackagesPage::onPurchaseFailed(const std::string& itemId, const std::string& reason) {
    showMessage(failureText(itemId, reason));
    startPurchase = false;
}

// An item still owned is a purchase whose report never got the server's answer.
void PackagesPage::onInventoryLoaded(const PurchaseRecords& owned) {
    myPurchases.clear();
    for (const PurchaseRecord& purchase : owned) {
        myPurchases.push_back(purchase.itemId);
    }
    // Orders still awaiting a reply are skipped, as are items the catalogue does not know. The
    // rest are reported without waiting for each other, so several reports can be under way at
    // once.
    for (const PurchaseRecord& purchase : owned) {
        if (reporting_.count(purchase.orderId) == 0 &&
            PackageCatalogue::find(purchase.itemId) != nullptr) {
            reportOwned(purchase);
        }
    }
}

// Only a signed-in player in the lobby can be credited; otherwise the item waits, owned.
void PackagesPage::reportOwned(const PurchaseRecord& purchase) {
    if (host_.lobby() == nullptr || host_.playerid().empty()) {
        return;
    }
    keepPurchase(purchase);
    IABOrderHistory();
}

// Copies the store's record into the members that IABOrderHistory sends. Title, description, price
// and chips are taken from the catalogue by item id; an unknown id leaves the texts empty and
// PCvalue at kNoNumber.
void PackagesPage::keepPurchase(const PurchaseRecord& purchase) {
    developerPayload = purchase.developerPayload;
    itemid = purchase.itemId;
    itemType = purchase.itemType;
    orderId = purchase.orderId;
    purchaseTime = purchase.purchaseTime;
    purchaseToken = purchase.purchaseToken;
    signature = purchase.signature;
    const PackageCatalogue::Pack* pack = PackageCatalogue::find(purchase.itemId);
    title = pack ? pack->title : "";
    description = pack ? pack->description : "";
    price = pack ? pack->price : "";
    PCvalue = pack ? pack->chips : kNoNumber;
    status = "success";
}

// Sends the purchase last kept by keepPurchase. The caller must have checked that a lobby is
// present, because its visit ticket is taken here without a null check.
void PackagesPage::IABOrderHistory() {
    showMessage("");
    FormFields fields{{"userid", host_.playerid()},
                      {"developerPayload", developerPayload},
                      {"itemid", itemid},
                      {"itemType", itemType},
                      {"orderId", orderId},
                      {"title", title},
                      {"description", description},
                      {"price", price},
                      {"status", status},
                      {"purchaseTime", formatNumber(purchaseTime)},
                      {"purchaseToken", purchaseToken},
                      {"signature", signature},
                      {RequestId::kField, reportIdOf(orderId)}};
    // The members are overwritten by the next report. With two owned items reported in one pass
    // they hold the second by the time the first reply comes, so each reply carries its own copies
    // of item and order.
    std::string reportedItem = itemid;
    std::string reportedOrder = orderId;
    // The ticket tells later whether the reply arrives in the same lobby visit that sent the
    // report.
    ReplyOwner::Ticket lobbyVisit = host_.lobby()->replies().ticket();
    reporting_.insert(reportedOrder);
    auto failed = [this, reportedOrder, lobbyVisit](const std::string& reason) {
        // The order leaves reporting_ before showBusy reads the set, and from then on an inventory
        // load may report it again.
        reporting_.erase(reportedOrder);
        showBusy();
        if (lobbyVisit.isCurrent()) {
            IOErrorEvent_purchase_fn(reason);
        }
    };
    // The request belongs to reports_ and not to the lobby visit, so leaving the lobby does not
    // drop the reply that lets the item be consumed.
    exchange_.send(RequestSite::OrderPurchase, std::move(fields),
                   {[this, reportedItem, reportedOrder, lobbyVisit](const std::string& body) {
                        reporting_.erase(reportedOrder);
                        showBusy();
                        completed_purchase_fn(body, reportedItem, reportedOrder,
                                              lobbyVisit.isCurrent());
                    },
                    failed, failed},
                   reports_);
    showMessage(kWaitText);
    showBusy();
}

// Any answer of the server settles the order: credited now, or never (it was credited before,
// or it is refused for good). Only then may the store forget the item.
void PackagesPage::completed_purchase_fn(const std::string& body, const std::string& itemId,
                                         const std::string& order, bool sameLobbyVisit) {
    ServerReply reply = ServerReply::forSite(RequestSite::OrderPurchase, body);
    // A balance counts only from a passed reply; a passed reply without a numeric balance changes
    // no chips.
    std::optional<double> balance = reply.passed() ? reply.number("balance") : std::nullopt;
    if (balance) {
        showMessage(reply.msg());
        // After a change of visit the lobby may be showing another player, so the balance is then
        // left alone.
        if (LobbyScreen* lobby = host_.lobby(); sameLobbyVisit && lobby != nullptr) {
            lobby->setChips(*balance);
        }
    } else if (reply.refused()) {
        showMessage(reply.msg());
    } else {
        showMessage(std::string(endpointFor(RequestSite::OrderPurchase).onUnreadableReply.text));
    }
    // An unreadable reply leaves the item owned and its request id kept, so a later inventory load
    // reports the order again under the same id.
    if (!reply.unreadable()) {
        reportIds_.erase(order);
        consume(itemId);
    }
}

// Shows the failure text and nothing more: the item is not consumed and the order's request id
// stays for the next attempt.
void PackagesPage::IOErrorEvent_purchase_fn(const std::string&) {
    showMessage(
        std::string(endpointFor(RequestSite::OrderPurchase).onTransportOrSecurityFailure.text));
}

// Gives an order one request id for all its attempts. try_emplace adds an empty entry only for an
// order not yet listed, and only that entry gets a new id. The reference holds until the order is
// erased from reportIds_.
const std::string& PackagesPage::reportIdOf(const std::string& order) {
    auto [kept, fresh] = reportIds_.try_emplace(order);
    if (fresh) {
        kept->second = RequestId::fresh();
    }
    return kept->second;
}

// When the store confirms, onConsumeSucceeded loads the inventory again, which brings myPurchases
// up to date.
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

// Null unless the packages page is the one showing. parts_ keeps its value after the panel turns
// elsewhere, so the page number has to be checked before its references are used.
PackagesPage::Parts* PackagesPage::shownParts() {
    LobbyScreen* lobby = host_.lobby();
    if (lobby == nullptr || lobby->panel.page() != kPackagesPage || !parts_) {
        return nullptr;
    }
    return &*parts_;
}

void PackagesPage::showBusy() {
    if (Parts* parts = shownParts()) {
        // The indicator stays until the last report is answered: with two under way, the first
        // reply leaves one order in the set and the indicator visible.
        parts->loading.setVisible(!reporting_.empty());
    }
}

void PackagesPage::showMessage(const std::string& text) {
    if (Parts* parts = shownParts()) {
        parts->message.setText(text);
    }
}

}  // namespace roulette
