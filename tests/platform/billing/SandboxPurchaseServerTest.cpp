#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "platform/billing/SandboxBillingService.h"
#include "platform/billing/ServerPurchaseSigner.h"
#include "platform/billing/StoreKeyFile.h"
#include "platform/billing/StoreSigningKey.h"
#include "platform/core/UiQueue.h"
#include "platform/display/Stage.h"
#include "platform/net/CurlHttpClient.h"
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

// The sandbox store as the browser has it, with no key of its own: the game server, started
// with the store's private key, signs each purchase at its sandbox endpoint, reached over
// loopback through the app's HTTP client with the player's session.
class ServerSignedPurchaseOnServer : public testing::Test {
  protected:
    ServerSignedPurchaseOnServer()
        : key(dir.path() / "store.pem"),
          signingServer([this](server::ServerConfig& config) {
              std::filesystem::permissions(key.path(), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_write);
              config.storeKeyBase64 = key.publicKeyBase64();
              config.sandboxStoreKeyFile = key.path().string();
              config.log = std::make_shared<server::ServerLog>(serverLog);
          }),
          base("http://127.0.0.1:" + std::to_string(signingServer.port()) + "/") {
        signingServer.registerAndLogin("browser");
    }

    // Runs the UI queue until done() holds; false if it did not come in time.
    bool awaitUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            queue.waitFor(std::chrono::milliseconds(200));
            queue.runPending();
        }
        return done();
    }
    // Logs the player in through the app's client, which keeps the session's cookie.
    std::string logInThroughTheApp() {
        std::string pid;
        bool answered = false;
        http.postForm(base + "roulette/login.php",
                      {{"username", "browser"}, {"password", "Secret1"}},
                      {[&](const std::string& body) {
                           pid = nlohmann::json::parse(body).value("pid", "");
                           answered = true;
                       },
                       [&](const std::string&) { answered = true; },
                       [&](const std::string&) { answered = true; }});
        awaitUntil([&] { return answered; });
        return pid;
    }

    TempDir dir;
    StoreKeyFile key;
    std::ostringstream serverLog;
    server::test::TestServer signingServer;
    std::string base;
    Stage stage;
    UiQueue queue;
    CurlHttpClient http{queue};
    PurchaseRecord bought;
};

TEST_F(ServerSignedPurchaseOnServer, APurchaseSignedThroughTheEndpointIsCreditedOnce) {
    const std::string pid = logInThroughTheApp();
    ASSERT_FALSE(pid.empty());
    SandboxBillingService store(
        stage, queue, SandboxBillingService::Setup{dir.path() / "browser", {}},
        std::make_unique<ServerPurchaseSigner>(http, base, [pid] { return pid; }));
    std::string failure;
    BillingListeners listeners;
    listeners.onPurchaseSucceeded = [this](const std::string&, const PurchaseRecords& p) {
        bought = p.at(0);
    };
    listeners.onPurchaseFailed = [&](const std::string&, const std::string& reason) {
        failure = reason;
    };
    store.setListeners(std::move(listeners));
    store.start(key.publicKeyBase64());
    queue.runPending();
    ASSERT_TRUE(store.ready());

    store.purchase("gold_pack");
    Rect r = stage.root().get("storedialog_mc.panel_mc.buy_btn").stageBounds();
    stage.pointerDown(r.x + 4, r.y + 4);
    stage.pointerUp(r.x + 4, r.y + 4);
    ASSERT_TRUE(awaitUntil([&] { return !bought.signature.empty() || !failure.empty(); }));
    ASSERT_EQ(failure, "");
    EXPECT_EQ(bought.signature,
              StoreSigningKey(key.path()).signBase64(SandboxBillingService::signedText(bought)));

    const server::test::TestPlayer buyer = signingServer.logIn("browser");
    httplib::Params fields{{"run", "true"},
                           {"userid", buyer.pid},
                           {"developerPayload", bought.developerPayload},
                           {"itemid", bought.itemId},
                           {"itemType", bought.itemType},
                           {"orderId", bought.orderId},
                           {"title", "Gold Pack"},
                           {"description", "chips"},
                           {"price", "0"},
                           {"status", "success"},
                           {"purchaseTime", formatNumber(bought.purchaseTime)},
                           {"purchaseToken", bought.purchaseToken},
                           {"signature", bought.signature}};
    auto credited = signingServer.post(kPurchase, fields, buyer.cookie);
    EXPECT_EQ(credited["Status"], "OK") << credited.dump();
    EXPECT_EQ(credited["balance"], 5140);
    EXPECT_EQ(signingServer.post(kPurchase, fields, buyer.cookie)["Status"], "fail");
}

}  // namespace
}  // namespace roulette
