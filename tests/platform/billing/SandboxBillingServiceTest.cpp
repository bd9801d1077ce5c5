#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/billing/SandboxBillingService.h"
#include "platform/billing/StoreKeyFile.h"
#include "platform/core/UiQueue.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

constexpr std::int64_t kNow = 1'717'171'717'171;

// One key pair for the whole suite: making RSA keys is slow.
class SandboxStore : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        keys_ = new TempDir;
        storeKey_ = new StoreKeyFile(keys_->path() / "store.pem");
        otherKey_ = new StoreKeyFile(keys_->path() / "other.pem");
    }
    static void TearDownTestSuite() {
        delete otherKey_;
        delete storeKey_;
        delete keys_;
    }

    std::unique_ptr<SandboxBillingService> openStore(const std::filesystem::path& keyFile) {
        auto store = std::make_unique<SandboxBillingService>(
            stage, queue,
            SandboxBillingService::Setup{dataDir.path(), keyFile, [] { return kNow; }});
        BillingListeners l;
        l.onServiceReady = [this] { events.push_back("ready"); };
        l.onServiceNotSupported = [this] { events.push_back("not supported"); };
        l.onPurchaseSucceeded = [this](const std::string& item, const PurchaseRecords& records) {
            events.push_back("bought " + item);
            bought = records;
        };
        l.onPurchaseFailed = [this](const std::string& item, const std::string& reason) {
            events.push_back("purchase failed " + item + ": " + reason);
        };
        l.onInventoryLoaded = [this](const PurchaseRecords& records) {
            events.push_back("inventory of " + std::to_string(records.size()));
            owned = records;
        };
        l.onInventoryFailed = [this](const std::string& id, const std::string&) {
            events.push_back("inventory failed " + id);
        };
        l.onConsumeSucceeded = [this](const std::string& item) {
            events.push_back("consumed " + item);
        };
        l.onConsumeFailed = [this](const std::string& id, const std::string&) {
            events.push_back("consume failed " + id);
        };
        store->setListeners(std::move(l));
        return store;
    }
    // A store that has been started with the app's key, its ready event taken.
    std::unique_ptr<SandboxBillingService> startedStore() {
        auto store = openStore(storeKey_->path());
        store->start(storeKey_->publicKeyBase64());
        takeEvents();
        return store;
    }
    std::vector<std::string> takeEvents() {
        queue.runPending();
        return std::exchange(events, {});
    }
    Node* sheet(const std::string& part = "") {
        std::string path = SandboxPurchaseDialog::kName;
        return stage.root().find(part.empty() ? path : path + "." + part);
    }
    std::string sheetText(const std::string& part) {
        return stage.root()
            .getAs<TextField>(std::string(SandboxPurchaseDialog::kName) + "." + part)
            .text();
    }
    void tap(const std::string& part) {
        Rect r = sheet(part)->stageBounds();
        stage.pointerDown(r.x + 4, r.y + 4);
        stage.pointerUp(r.x + 4, r.y + 4);
    }
    void buy(SandboxBillingService& store, const std::string& item) {
        store.purchase(item);
        tap("panel_mc.buy_btn");
    }

    static TempDir* keys_;
    static StoreKeyFile* storeKey_;
    static StoreKeyFile* otherKey_;

    TempDir dataDir;
    Stage stage;
    UiQueue queue;
    std::vector<std::string> events;
    PurchaseRecords bought;
    PurchaseRecords owned;
};

TempDir* SandboxStore::keys_ = nullptr;
StoreKeyFile* SandboxStore::storeKey_ = nullptr;
StoreKeyFile* SandboxStore::otherKey_ = nullptr;

TEST_F(SandboxStore, StartsOnlyWithThePublicKeyThatBelongsToItsPrivateKey) {
    std::string own = storeKey_->publicKeyBase64();
    struct Case {
        std::string name;
        std::string publicKey;
        std::string event;
    };
    std::vector<Case> cases{
        {"its own key", own, "ready"},
        {"another store's key", otherKey_->publicKeyBase64(), "not supported"},
        {"no key", "", "not supported"},
        {"a cut key", own.substr(0, own.size() - 8), "not supported"},
        {"not base64", std::string(392, '!'), "not supported"},
    };
    for (const Case& c : cases) {
        auto store = openStore(storeKey_->path());
        EXPECT_TRUE(store->isSupported()) << c.name;
        store->start(c.publicKey);
        EXPECT_TRUE(events.empty()) << c.name << ": events come later, on the UI queue";
        EXPECT_EQ(takeEvents(), std::vector<std::string>{c.event}) << c.name;
        EXPECT_EQ(store->ready(), c.event == "ready") << c.name;
    }
    EXPECT_EQ(own.size(), 392u);
}

TEST_F(SandboxStore, WithoutAUsablePrivateKeyItIsNotSupported) {
    std::ofstream(dataDir.path() / "garbage.pem") << "-----BEGIN PRIVATE KEY-----\nabc\n";
    StoreKeyFile small(dataDir.path() / "small.pem", 1024);
    for (const std::filesystem::path& file :
         {dataDir.path() / "missing.pem", dataDir.path() / "garbage.pem", small.path()}) {
        auto store = openStore(file);
        EXPECT_FALSE(store->isSupported()) << file;
        store->start(small.publicKeyBase64());
        EXPECT_EQ(takeEvents(), std::vector<std::string>{"not supported"}) << file;
    }
}

TEST_F(SandboxStore, BuyOnTheSheetReportsOnePurchaseOfTheItemLater) {
    auto store = startedStore();
    store->purchase("gold_pack");
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheetText("panel_mc.title_txt"), "Gold Pack");
    EXPECT_EQ(sheetText("panel_mc.price_txt"), "Price: 200");
    EXPECT_EQ(takeEvents(), std::vector<std::string>{});

    tap("panel_mc.buy_btn");
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"bought gold_pack"});
    ASSERT_EQ(bought.size(), 1u);
    const PurchaseRecord& p = bought.front();
    EXPECT_EQ(p.itemId, "gold_pack");
    EXPECT_EQ(p.itemType, "inapp");
    EXPECT_EQ(p.purchaseTime, static_cast<double>(kNow));
    EXPECT_FALSE(p.orderId.empty());
    EXPECT_FALSE(p.purchaseToken.empty());
    EXPECT_FALSE(p.signature.empty());
    for (const std::string& value : {p.orderId, p.purchaseToken, p.developerPayload}) {
        EXPECT_EQ(value.find('\n'), std::string::npos);
    }
}

TEST_F(SandboxStore, LeavingTheSheetWithoutBuyingReportsACancelAndOwnsNothing) {
    for (std::string part : {"panel_mc.cancel_btn", "backdrop_mc"}) {
        auto store = startedStore();
        store->purchase("bronze_pack");
        tap(part);
        EXPECT_EQ(sheet(), nullptr) << part;
        EXPECT_EQ(takeEvents(),
                  std::vector<std::string>{"purchase failed bronze_pack: User canceled"})
            << part;
        store->loadOwned();
        EXPECT_EQ(takeEvents(), std::vector<std::string>{"inventory of 0"}) << part;
    }
}

TEST_F(SandboxStore, AnOwnedItemOutlivesARestartUntilItIsConsumed) {
    std::string orderId;
    {
        auto store = startedStore();
        buy(*store, "silver_pack");
        takeEvents();
        orderId = bought.at(0).orderId;
    }
    auto restarted = startedStore();
    restarted->loadOwned();
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"inventory of 1"});
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned[0].orderId, orderId);
    EXPECT_EQ(owned[0].signature, bought[0].signature);

    restarted->purchase("silver_pack");
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(takeEvents(),
              std::vector<std::string>{"purchase failed silver_pack: Item already owned"});

    restarted->consume("silver_pack");
    restarted->loadOwned();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"consumed silver_pack", "inventory of 0"}));
    restarted->consume("silver_pack");
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"consume failed item-not-owned"});

    auto third = startedStore();
    third->loadOwned();
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"inventory of 0"});
    buy(*third, "silver_pack");
    takeEvents();
    EXPECT_NE(bought.at(0).orderId, orderId) << "each purchase has an order id of its own";
}

TEST_F(SandboxStore, RefusesWhatItCannotSell) {
    auto notStarted = openStore(storeKey_->path());
    notStarted->purchase("gold_pack");
    notStarted->loadOwned();
    notStarted->consume("gold_pack");
    EXPECT_EQ(takeEvents(),
              (std::vector<std::string>{
                  "purchase failed gold_pack: The store service has not been started",
                  "inventory failed service-not-started", "consume failed service-not-started"}));
    EXPECT_EQ(sheet(), nullptr);

    auto store = startedStore();
    store->purchase("mystery_pack");
    EXPECT_EQ(takeEvents(),
              std::vector<std::string>{"purchase failed mystery_pack: Item unavailable"});
    store->purchase("gold_pack");
    store->purchase("diamond_pack");
    EXPECT_EQ(takeEvents(), std::vector<std::string>{
                                "purchase failed diamond_pack: Another purchase is in progress"});
    EXPECT_EQ(sheetText("panel_mc.title_txt"), "Gold Pack");
    tap("panel_mc.buy_btn");
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"bought gold_pack"});
}

TEST_F(SandboxStore, ASheetClearedFromTheStageEndsItsPurchaseAsACancel) {
    auto store = startedStore();
    store->purchase("gold_pack");
    stage.root().destroyChildren();
    store->purchase("bronze_pack");
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"purchase failed gold_pack: User canceled"});
    EXPECT_EQ(sheetText("panel_mc.title_txt"), "Bronze Pack");
}

TEST_F(SandboxStore, NothingIsReportedOnceTheServiceIsGone) {
    auto store = startedStore();
    store->purchase("gold_pack");
    tap("panel_mc.buy_btn");
    store->start(storeKey_->publicKeyBase64());
    store->purchase("gold_pack");
    store.reset();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(takeEvents(), std::vector<std::string>{});
}

}  // namespace
}  // namespace roulette
