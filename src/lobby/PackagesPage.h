#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "net/ReplyOwner.h"
#include "platform/billing/BillingService.h"
#include "platform/display/Connection.h"
#include "platform/display/Event.h"
#include "visit/RecordNumbers.h"

namespace roulette {

class LobbyScreen;
class Node;
class ServerExchange;
class TextField;

// What the store purchases ask of the rest of the app: values in, values out.
class PackagesHost {
  public:
    virtual ~PackagesHost() = default;

    virtual void playSound(std::string_view sound) = 0;
    // Null where the device has no store billing.
    virtual BillingService* billing() = 0;
    virtual std::string storeKey() const = 0;
    virtual std::string playerid() const = 0;
    // The visit of the lobby that shows, if one does.
    virtual LobbyScreen* lobby() = 0;
};

// Page 5: the five chip packages sold through the store's billing service, and the way to the
// order history. A purchase the store reports is sent to the game server, which credits the
// chips; the item is consumed once the server has answered, so a report lost on the way is
// sent again the next time the store lists the item as owned. Lives as long as the app; page 5
// is the panel page of whichever lobby visit shows.
class PackagesPage {
  public:
    static constexpr const char* kMessage = "buy_mess_txt";
    static constexpr const char* kLoading = "loading3_mc";
    static constexpr const char* kClose = "close1_btn";
    static constexpr const char* kOrderHistory = "order_history_btn";
    static constexpr const char* kPacks = "packagecontainer_mc";
    static constexpr const char* kWaitText = "Please wait while purchasing your item ...";
    static constexpr const char* kNoBillingReason = "In-app billing is not available";

    // The parts of page 5, bound each time it is built.
    struct Parts {
        explicit Parts(Node& page);
        TextField& message;
        Node& loading;
        Node& close;
        Node& orderHistory;
        // The buy buttons of pack 1 to 5.
        std::vector<Node*> buyButtons;
    };

    PackagesPage(ServerExchange& exchange, PackagesHost& host) : exchange_(exchange), host_(host) {}
    ~PackagesPage();
    PackagesPage(const PackagesPage&) = delete;
    PackagesPage& operator=(const PackagesPage&) = delete;

    void onBuyPackageFun(Event& event);
    void initIAB();
    // The buy button of pack 1 to 5.
    void onbtn(std::size_t pack);
    void purchaseLevelPack(const std::string& itemId);
    void IABOrderHistory();
    void consume(const std::string& itemId);
    void reloadInventory();

    // The store's events.
    void onPurchaseSucceeded(const std::string& itemId, const PurchaseRecords& purchases);
    void onPurchaseFailed(const std::string& itemId, const std::string& reason);
    void onInventoryLoaded(const PurchaseRecords& owned);

    // The balance is taken only in the visit of the lobby that sent the report.
    void completed_purchase_fn(const std::string& body, const std::string& itemId,
                               const std::string& order, bool sameLobbyVisit);
    void IOErrorEvent_purchase_fn(const std::string& reason);

    // Orders sent to the server whose answer has not come yet.
    const std::set<std::string>& reporting() const { return reporting_; }

    // The purchase record: the store is set up, a purchase dialog is open, the last purchase.
    bool IAB = false;
    bool startPurchase = false;
    std::string developerPayload, itemid, itemType, orderId, title, description, price, status,
        purchaseToken, signature;
    double purchaseTime = kNoNumber;
    double PCvalue = kNoNumber;
    std::vector<std::string> myPurchases;

  private:
    BillingListeners listeners();
    void keepPurchase(const PurchaseRecord& purchase);
    void reportOwned(const PurchaseRecord& purchase);
    // The id kept for the order's report, or a fresh one.
    const std::string& reportIdOf(const std::string& order);
    // On page 5's message line, when page 5 shows.
    void showMessage(const std::string& text);
    // The indicator shows while any purchase report is out.
    void showBusy();
    // Page 5 as it was last built, while it shows.
    Parts* shownParts();

    ServerExchange& exchange_;
    PackagesHost& host_;
    BillingService* billing_ = nullptr;
    std::set<std::string> reporting_;
    // The request id of each order's report until the server has answered it, so that a report
    // sent again after a lost answer is answered as the first one was.
    std::map<std::string, std::string> reportIds_;
    std::optional<Parts> parts_;
    // The buttons of page 5 as it was last built.
    std::vector<Connection> pageButtons_;
    // Reports are answered for the life of the app, wherever the player has gone since.
    ReplyOwner reports_;
};

}  // namespace roulette
