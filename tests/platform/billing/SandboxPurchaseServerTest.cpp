#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/billing/SandboxBillingService.h"
#include "platform/billing/StoreKeyFile.h"
#include "platform/core/UiQueue.h"
#include "platform/display/Stage.h"
#include "platform/text/NumberText.h"
#include "server/support/TestServer.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

const std::string kPurchase = "roulette/IAB_order_purchase.php";

// The sandbox store's purchases reported to the game server core running in this process,
// which verifies them with the public key it was given.
class SandboxPurchaseOnServer : public testing::Test {
  protected:
    SandboxPurchaseOnServer()
        : key(dir.path() / "store.pem"),
          gameServer([this](server::ServerConfig& config) {
              config.storeKeyBase64 = key.publicKeyBase64();
          }),
          player(gameServer.registerAndLogin("buyer")) {}

    std::unique_ptr<SandboxBillingService> openStore(const StoreKeyFile& storeKey) {
        auto store = std::make_unique<SandboxBillingService>(
            stage, queue,
            SandboxBillingService::Setup{dir.path() / storeKey.path().stem(), storeKey.path(),
                                         [] { return std::int64_t{1'700'000'000'123}; }});
        BillingListeners listeners;
        listeners.onPurchaseSucceeded = [this](const std::string&, const PurchaseRecords& p) {
            bought = p.at(0);
        };
        store->setListeners(std::move(listeners));
        store->start(storeKey.publicKeyBase64());
        return store;
    }
    PurchaseRecord buy(SandboxBillingService& store, const std::string& item) {
        store.purchase(item);
        Rect r = stage.root().get("storedialog_mc.panel_mc.buy_btn").stageBounds();
        stage.pointerDown(r.x + 4, r.y + 4);
        stage.pointerUp(r.x + 4, r.y + 4);
        queue.runPending();
        return bought;
    }
    // The purchase report as the app sends it.
    nlohmann::json report(const PurchaseRecord& p, const std::string& title) {
        httplib::Params fields{{"run", "true"},
                               {"userid", player.pid},
                               {"developerPayload", p.developerPayload},
                               {"itemid", p.itemId},
                               {"itemType", p.itemType},
                               {"orderId", p.orderId},
                               {"title", title},
                               {"description", "chips"},
                               {"price", "0"},
                               {"status", "success"},
                               {"purchaseTime", formatNumber(p.purchaseTime)},
                               {"purchaseToken", p.purchaseToken},
                               {"signature", p.signature}};
        return gameServer.post(kPurchase, fields, player.cookie);
    }

    TempDir dir;
    StoreKeyFile key;
    server::test::TestServer gameServer;
    server::test::TestPlayer player;
    Stage stage;
    UiQueue queue;
    PurchaseRecord bought;
};

TEST_F(SandboxPurchaseOnServer, EveryPackBoughtIsCreditedOnceAfterItIsConsumed) {
    auto store = openStore(key);
    auto first = report(buy(*store, "gold_pack"), "Gold Pack");
    EXPECT_EQ(first["Status"], "OK") << first.dump();
    EXPECT_EQ(first["balance"], 5140);
    EXPECT_EQ(report(bought, "Gold Pack")["Status"], "fail") << "an order is credited once";

    store->consume("gold_pack");
    queue.runPending();
    auto second = report(buy(*store, "gold_pack"), "Gold Pack");
    EXPECT_EQ(second["Status"], "OK") << second.dump();
    EXPECT_EQ(second["balance"], 5280);
}

TEST_F(SandboxPurchaseOnServer, APurchaseSignedByAnotherStoreIsRefused) {
    StoreKeyFile otherKey(dir.path() / "other.pem");
    auto other = openStore(otherKey);
    auto reply = report(buy(*other, "platinum_pack"), "Platinum Pack");
    EXPECT_EQ(reply["Status"], "fail");
    EXPECT_EQ(reply["Msg"], "The purchase could not be verified.");
}

}  // namespace
}  // namespace roulette
