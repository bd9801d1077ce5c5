#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/billing/SandboxBillingService.h"
#include "platform/billing/ServerPurchaseSigner.h"
#include "platform/core/UiQueue.h"
#include "platform/display/Stage.h"
#include "support/FakeHttpClient.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

constexpr std::int64_t kNow = 1'717'171'717'171;
const std::string kFailed =
    std::string("purchase failed gold_pack: ") + SandboxBillingService::kSignFailed;

// The sandbox store as the browser has it: no private key, each purchase signed by the game
// server, here a scripted one.
class ServerSignedStore : public testing::Test {
  protected:
    std::unique_ptr<SandboxBillingService> openStore() {
        auto store = std::make_unique<SandboxBillingService>(
            stage, queue, SandboxBillingService::Setup{dataDir.path(), {}, [] { return kNow; }},
            std::make_unique<ServerPurchaseSigner>(http, "http://127.0.0.1:9/",
                                                   [this] { return player; }));
        BillingListeners l;
        l.onServiceReady = [this] { events.push_back("ready"); };
        l.onPurchaseSucceeded = [this](const std::string& item, const PurchaseRecords& records) {
            events.push_back("bought " + item);
            bought = records;
        };
        l.onPurchaseFailed = [this](const std::string& item, const std::string& reason) {
            events.push_back("purchase failed " + item + ": " + reason);
        };
        store->setListeners(std::move(l));
        store->start("the app's key, checked by the server");
        return store;
    }
    // Runs the UI queue until it is idle: an answer posts the store's event in its turn.
    std::vector<std::string> takeEvents() {
        while (queue.runPending() > 0) {
        }
        return std::exchange(events, {});
    }
    void buy(SandboxBillingService& store, const std::string& item) {
        store.purchase(item);
        Rect r = stage.root().get("storedialog_mc.panel_mc.buy_btn").stageBounds();
        stage.pointerDown(r.x + 4, r.y + 4);
        stage.pointerUp(r.x + 4, r.y + 4);
    }

    TempDir dataDir;
    Stage stage;
    UiQueue queue;
    FakeHttpClient http{queue};
    std::string player = "RP100001";
    std::vector<std::string> events;
    PurchaseRecords bought;
};

TEST_F(ServerSignedStore, ASignatureFromTheServerCompletesThePurchase) {
    auto store = openStore();
    EXPECT_TRUE(store->isSupported());
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"ready"});
    buy(*store, "gold_pack");
    ASSERT_EQ(http.requestCount(), 1u);
    const auto& request = http.lastRequest();
    EXPECT_TRUE(request.goesTo("roulette/sandbox_sign.php")) << request.url;
    EXPECT_EQ(request.field("userid"), "RP100001");
    EXPECT_EQ(request.field("itemid"), "gold_pack");
    EXPECT_EQ(request.field("itemType"), "inapp");
    EXPECT_EQ(request.field("purchaseTime"), "1717171717171");
    EXPECT_EQ(request.field("developerPayload"), "");
    ASSERT_TRUE(request.field("orderId") && request.field("purchaseToken"));
    EXPECT_TRUE(request.field("orderId")->starts_with("SBX."));
    EXPECT_EQ(request.sentFields.size(), 7u) << "the id and the six signed fields, nothing else";

    EXPECT_TRUE(takeEvents().empty()) << "nothing is bought before the signature comes";
    store->purchase("silver_pack");
    EXPECT_EQ(takeEvents(), std::vector<std::string>{std::string("purchase failed silver_pack: ") +
                                                     SandboxBillingService::kBusy});

    http.replyToLast(R"({"Status":"OK","Msg":"Signed.","signature":"c2lnbmVk"})");
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"bought gold_pack"});
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0].signature, "c2lnbmVk");
    EXPECT_EQ(bought[0].orderId, request.field("orderId"));
    EXPECT_EQ(bought[0].purchaseToken, request.field("purchaseToken"));
    ASSERT_EQ(store->owned().size(), 1u);
    EXPECT_EQ(store->owned()[0].signature, "c2lnbmVk");
}

TEST_F(ServerSignedStore, AnythingButASignatureFailsThePurchaseAndNothingIsOwned) {
    struct Case {
        std::string name;
        std::function<void(FakeHttpClient&)> answer;
    };
    const std::vector<Case> cases{
        {"a refusal",
         [](FakeHttpClient& h) { h.replyToLast(R"({"Status":"fail","Msg":"Not a package."})"); }},
        {"OK without a signature", [](FakeHttpClient& h) { h.replyToLast(R"({"Status":"OK"})"); }},
        {"an empty signature",
         [](FakeHttpClient& h) { h.replyToLast(R"({"Status":"OK","signature":""})"); }},
        {"a signature that is not text",
         [](FakeHttpClient& h) { h.replyToLast(R"({"Status":"OK","signature":7})"); }},
        {"a reply that is not JSON", [](FakeHttpClient& h) { h.replyToLast("<b>404</b>"); }},
        {"a transport failure", [](FakeHttpClient& h) { h.failTransportOfLast(); }},
        {"a security failure", [](FakeHttpClient& h) { h.failSecurityOfLast(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = openStore();
        takeEvents();
        buy(*store, "gold_pack");
        ASSERT_EQ(http.unansweredCount(), 1u);
        c.answer(http);
        EXPECT_EQ(takeEvents(), std::vector<std::string>{kFailed});
        EXPECT_TRUE(store->owned().empty());
        EXPECT_TRUE(openStore()->owned().empty()) << "nor after a restart";
        takeEvents();
    }
}

TEST_F(ServerSignedStore, WithNoPlayerSignedInNothingIsSentAndThePurchaseFails) {
    player.clear();
    auto store = openStore();
    takeEvents();
    buy(*store, "gold_pack");
    EXPECT_EQ(http.requestCount(), 0u);
    EXPECT_EQ(takeEvents(), std::vector<std::string>{kFailed});
    EXPECT_TRUE(store->owned().empty());
}

TEST_F(ServerSignedStore, AnAnswerArrivingAfterTheSignerIsGoneIsDropped) {
    auto signer = std::make_unique<ServerPurchaseSigner>(http, "http://127.0.0.1:9/",
                                                         [this] { return player; });
    std::vector<std::string> signatures;
    PurchaseRecord purchase;
    purchase.orderId = "SBX.1";
    signer->sign(purchase, [&](const std::string& s) { signatures.push_back(s); });
    signer.reset();
    http.replyToLast(R"({"Status":"OK","signature":"c2lnbmVk"})");
    takeEvents();
    EXPECT_TRUE(signatures.empty());
}

}  // namespace
}  // namespace roulette
