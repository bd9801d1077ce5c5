/*
 * Follows one purchase from the buy button to the order history, with a sandbox store on one side
 * and a live server process on the other. A key file made for the test ties them together: the
 * sandbox store gets its path, while the server and the store's start get the public key. The
 * order of the set-up matters. The app comes first, since the store is built on its stage and
 * queue, and the store must be in the app's services before the packages page opens and starts it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "harness/HeadlessApp.h"
#include "lobby/DateChoice.h"
#include "platform/billing/SandboxBillingService.h"
#include "platform/billing/StoreKeyFile.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/text/NumberText.h"
#include "platform/widgets/ScrollArea.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

constexpr const char* kPanel = "lobby_mc.allwininfo_mc.";

std::string onPage(const std::string& name) {
    return kPanel + name;
}

// The sandbox store started with the app's key as the roulette program is given it: the
// harness's settings carry none, so this stands in for --store-key.
class KeyedStore : public BillingService {
  public:
    // Keeps a reference and owns nothing but the key, so the sandbox store has to outlive this
    // object.
    KeyedStore(SandboxBillingService& store, std::string publicKey)
        : store_(store), publicKey_(std::move(publicKey)) {}

    bool isSupported() const override { return store_.isSupported(); }
    // The listeners go to the sandbox store itself, so its events reach the app without passing
    // through this class.
    void setListeners(BillingListeners listeners) override {
        store_.setListeners(std::move(listeners));
    }
    // The key the app passes in is dropped in favour of the one given to the constructor. The
    // other calls are handed on unchanged.
    void start(const std::string&) override { store_.start(publicKey_); }
    void loadOwned() override { store_.loadOwned(); }
    void purchase(const std::string& productId) override { store_.purchase(productId); }
    void consume(const std::string& productId) override { store_.consume(productId); }

  private:
    SandboxBillingService& store_;
    std::string publicKey_;
};

// A pack bought in the sandbox store, credited by the real roulette-server program over
// loopback HTTP, and listed in the order history.
class PackagesLoopbackTest : public ::testing::Test {
  protected:
    // Members are built in the order of their declaration, not of this list: the directory, then
    // the key file inside it, then the server, whose arguments read the key. Moving a declaration
    // would use a member before it exists.
    PackagesLoopbackTest()
        : key(keyDir_.path() / "store.pem"),
          server(ROULETTE_SERVER_BIN, {"--store-key", key.publicKeyBase64()}) {}

    TempDir keyDir_;
    StoreKeyFile key;
    ServerProcess server;
    // The store outlives the app, as the platform's services do.
    std::unique_ptr<SandboxBillingService> sandbox;
    // Members are destroyed in reverse order, so the app goes before this wrapper, and the wrapper
    // before the sandbox store it refers to.
    std::unique_ptr<KeyedStore> store;
    std::unique_ptr<HeadlessApp> h;
};

TEST_F(PackagesLoopbackTest, ABoughtPackRaisesTheBalanceAndShowsInTheOrderHistory) {
    ASSERT_TRUE(server.running());
    HeadlessApp::Options options;
    options.serverBase = server.baseAddress();
    options.makeHttp = [](UiQueue& queue) { return std::make_unique<CurlHttpClient>(queue); };
    h = std::make_unique<HeadlessApp>(std::move(options));
    sandbox = std::make_unique<SandboxBillingService>(
        h->stage, h->queue, SandboxBillingService::Setup{h->dataDir(), key.path()});
    store = std::make_unique<KeyedStore>(*sandbox, key.publicKeyBase64());
    // The app gets a plain pointer and the fixture keeps the ownership.
    h->app().services().billing = store.get();
    ASSERT_TRUE(h->signUp("Buyer001", "Secret123"));
    h->tap("regs_mc.new_login_btn");
    ASSERT_TRUE(h->logIn("Buyer001", "Secret123"));
    double before = h->app().chips;

    h->tap("lobby_mc.buy_package");
    // Starting the store takes a while after the page has opened, and the purchase needs it ready.
    ASSERT_TRUE(h->waitUntil([&] { return sandbox->ready(); }));
    // The third pack is the gold one: 140 chips at a price of 200, the numbers expected further
    // down.
    h->tap(onPage("packagecontainer_mc.content.mc_3.buy_btn"));
    ASSERT_TRUE(h->app().packages().startPurchase);
    // The press on the page has only begun the purchase. This one confirms it in the store's own
    // dialog.
    h->tap("storedialog_mc.panel_mc.buy_btn");
    // The balance moves once the server has answered the report, so this waits for the whole way
    // from store to server and back.
    ASSERT_TRUE(h->waitUntil([&] { return h->app().chips != before; }));
    EXPECT_EQ(h->app().chips, before + 140);
    EXPECT_EQ(h->text("lobby_mc.chips_txt"), formatNumber(before + 140));
    EXPECT_EQ(h->text(onPage("buy_mess_txt")), "140 chips have been added to your balance.");
    ASSERT_TRUE(h->waitUntil([&] { return sandbox->owned().empty(); }))
        << "the credited pack is consumed";
    // The id comes from the purchase itself, so it is read from the app to build the expected row.
    std::string orderId = h->app().packages().orderId;

    h->tap(onPage("order_history_btn"));
    using namespace std::chrono;
    // The current day in UTC, used as the number in the calendar button's name.
    year_month_day today{floor<days>(system_clock::now())};
    h->tap(onPage("cal1_btn"));
    h->tap("datepicker_mc.panel_mc.days_mc.day_" +
           std::to_string(static_cast<unsigned>(today.day())));
    ASSERT_TRUE(h->waitUntil([&] { return !h->visible(onPage("loading4_mc")); }));
    EXPECT_EQ(h->text(onPage("order_mess_txt")), "");
    auto& rows = dynamic_cast<ScrollArea&>(h->part(onPage("ordercontainer_mc")));
    std::vector<std::string> shown;
    for (const auto& row : rows.content().children()) {
        if (row->visible()) {
            shown.push_back(row->getAs<TextField>("sno_txt").text() + " " +
                            row->getAs<TextField>("title_txt").text() + " " +
                            row->getAs<TextField>("orderid_txt").text() + " " +
                            row->getAs<TextField>("price_txt").text());
        }
    }
    // The whole list is compared: a new player has this single order, so there is one row,
    // numbered 1.
    EXPECT_EQ(shown, std::vector<std::string>{"1 Gold Pack " + orderId + " 200"});
}

}  // namespace
}  // namespace roulette
