/*
 * Tests the page that sells chip packs, with a fake store and a fake server both answered by the
 * test. A purchase takes two steps: the store says the item was bought, then the client reports it
 * to the server, whose answer alone changes the balance. The item stays in the store until the
 * server has given a readable answer, so a report that got lost is sent again when the store next
 * lists the item. What the store says is queued, so h.settle() has to follow it before the effects
 * can be checked.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include "lobby/PackageCatalogue.h"
#include "lobby/StoreLobbyFixture.h"

namespace roulette {
namespace {

constexpr const char* kPurchasePath = "roulette/IAB_order_purchase.php";
// The player starts with 1250 chips, so the 140 of the gold pack make 1390.
constexpr const char* kCredited =
    R"({"Status":"OK","Msg":"140 chips have been added to your balance.","balance":1390})";

class PackagesPageTest : public StoreLobbyFixture {
  protected:
    void openPackages() { h.tap("lobby_mc.buy_package"); }
    // Opens page 5 on a store that has become ready and listed nothing.
    void openReadyStore() {
        // The order matters: ready() makes the client ask for the inventory, and owns({}) then
        // answers that request with nothing owned.
        openPackages();
        store.ready();
        h.settle();
        store.owns({});
        h.settle();
    }
    // Packs count from 1 here and from 0 in the catalogue, so pack 3 is index 2, the gold pack.
    // For pack 0 the index wraps to a huge number and at() throws.
    std::string packPath(std::size_t pack) {
        return onPage("packagecontainer_mc.content.") +
               PackageCatalogue::packs().at(pack - 1).button;
    }
    void tapBuy(std::size_t pack) {
        auto& packs = dynamic_cast<ScrollArea&>(h.part(onPage("packagecontainer_mc")));
        // The list is scrolled before the tap so that the button is in view: to the top for packs
        // 1 to 3, to the end for the later ones.
        packs.scrollTo(pack > 3 ? packs.maxScroll() : 0);
        h.tap(packPath(pack));
    }
    // Buys the gold pack through the store, up to the report's request.
    void buyGold(const std::string& orderId = "GPA.1") {
        // The order id tells purchases apart: a new id is a new purchase, while the same id listed
        // again later is one whose report may have to be repeated.
        tapBuy(3);
        store.bought("gold_pack", orderId);
        h.settle();
    }
    std::string message() { return pageText("buy_mess_txt"); }
};

TEST_F(PackagesPageTest, TheFirstOpeningSetsTheStoreUpAndStartsItOnce) {
    // Drops the sounds made on the way to the lobby, so that the one Click below belongs to this
    // opening.
    clearSounds();
    openPackages();
    EXPECT_EQ(page(), kPackagesPage);
    EXPECT_TRUE(h.app().packages().IAB);
    EXPECT_EQ(store.starts, std::vector<std::string>{h.app().settings().storeKey});
    EXPECT_EQ(message(), "");
    EXPECT_FALSE(h.visible(onPage("loading3_mc")));
    EXPECT_TRUE(h.enabled(onPage("close1_btn")));
    EXPECT_EQ(h.played(), (std::vector<std::string>{"Click"}));
    // The inventory isn't read until the store says it is ready.
    EXPECT_EQ(store.inventoryLoads, 0);
    store.ready();
    h.settle();
    EXPECT_EQ(store.inventoryLoads, 1);
    tapPage("close1_btn");
    EXPECT_EQ(page(), kPanelClosed);
    // With this the page is opened three times in all, and closed both by its button and by the
    // backdrop, yet the store is started once.
    openPackages();
    tapBackdrop();
    openPackages();
    EXPECT_EQ(store.starts.size(), 1u);
}

TEST_F(PackagesPageTest, ADeviceWithoutBillingIsAskedAgainAtEveryOpeningAndSellsNothing) {
    // The cases build on each other: the first one's setting is still in force in the second, and
    // both are undone at the end.
    std::vector<std::pair<std::string, std::function<void()>>> devices{
        {"store not supported", [this] { store.supported = false; }},
        {"no store at all", [this] { h.app().services().billing = nullptr; }},
    };
    for (auto& [name, device] : devices) {
        device();
        openPackages();
        tapPage("close1_btn");
        // The second opening shows that a failed set-up is tried again and still leaves IAB false.
        openPackages();
        EXPECT_FALSE(h.app().packages().IAB) << name;
        EXPECT_TRUE(store.starts.empty()) << name;
        tapBuy(1);
        // The refusal comes from the client itself, as the store sees no purchase, but it reads
        // like a failure the store reports.
        EXPECT_EQ(message(),
                  "Failure purchasing 'bronze_pack', reason:In-app billing is not available")
            << name;
        EXPECT_FALSE(h.app().packages().startPurchase) << name;
        EXPECT_TRUE(store.purchases.empty()) << name;
        tapPage("close1_btn");
    }
    // With both settings restored, the next opening starts the store, so the failed openings have
    // not used up its single start.
    store.supported = true;
    h.app().services().billing = &store;
    openPackages();
    EXPECT_TRUE(h.app().packages().IAB);
    EXPECT_EQ(store.starts.size(), 1u);
}

TEST_F(PackagesPageTest, EachBuyButtonStartsAStorePurchaseOfItsPack) {
    openReadyStore();
    for (std::size_t pack = 1; pack <= PackageCatalogue::kCount; ++pack) {
        std::string itemId = PackageCatalogue::packs()[pack - 1].itemId;
        clearSounds();
        tapBuy(pack);
        EXPECT_EQ(h.played(), (std::vector<std::string>{"Click"})) << itemId;
        EXPECT_TRUE(h.app().packages().startPurchase) << itemId;
        EXPECT_EQ(message(), "start purchase of managed item " + itemId + "...");
        EXPECT_EQ(store.purchases.back(), itemId);
        // Each purchase is cancelled before the next begins, which clears startPurchase and leaves
        // the page ready for another pack.
        store.failed(itemId, "User canceled");
        h.settle();
        EXPECT_FALSE(h.app().packages().startPurchase) << itemId;
        EXPECT_EQ(message(), "Failure purchasing '" + itemId + "', reason:User canceled");
    }
    EXPECT_EQ(store.purchases.size(), PackageCatalogue::kCount);
    // A cancelled purchase is never reported to the server.
    EXPECT_EQ(requestsTo(kPurchasePath), 0u);
}

TEST_F(PackagesPageTest, APurchaseOfTheThirdPackIsReportedWithEveryFieldInOrderThenCredited) {
    openReadyStore();
    buyGold();
    EXPECT_FALSE(h.app().packages().startPurchase);
    EXPECT_EQ(message(), "Please wait while purchasing your item ...");
    ASSERT_EQ(h.lastPath(), kPurchasePath);
    // The order of the fields is compared too, and the empty developerPayload must be sent and not
    // left out.
    FormFields expected{{"userid", "P-77"},
                        {"developerPayload", ""},
                        {"itemid", "gold_pack"},
                        {"itemType", "inapp"},
                        {"orderId", "GPA.1"},
                        {"title", "Gold Pack"},
                        {"description", "You can get 140 virtual chips to play."},
                        {"price", "200"},
                        {"status", "success"},
                        {"purchaseTime", "1717171717171"},
                        {"purchaseToken", "token-GPA.1"},
                        {"signature", "c2lnbmVk"}};
    FormFields sent = h.lastRequest().sentFields;
    // The place of run among the fields isn't tested, so it is removed wherever it stands. After
    // that request_id must come last; its value is new each time, so only its length is checked.
    auto run =
        std::find_if(sent.begin(), sent.end(), [](const FormField& f) { return f.name == "run"; });
    ASSERT_NE(run, sent.end());
    EXPECT_EQ(run->value, "true");
    sent.erase(run);
    ASSERT_EQ(sent.back().name, "request_id");
    EXPECT_EQ(sent.back().value.size(), 32u);
    sent.pop_back();
    // A fatal check, because the loop below indexes both lists with the same i.
    ASSERT_EQ(sent.size(), expected.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].name, expected[i].name) << i;
        EXPECT_EQ(sent[i].value, expected[i].value) << sent[i].name;
    }
    EXPECT_EQ(h.app().packages().PCvalue, 140);
    // The first read followed ready() and this is the second; consuming the item brings the third.
    EXPECT_EQ(store.inventoryLoads, 2) << "the inventory is read again after the purchase";
    // Waiting for the server doesn't block the buy buttons.
    EXPECT_TRUE(h.enabled(packPath(1)));
    EXPECT_TRUE(h.visible(onPage("loading3_mc"))) << "the wait for the server shows";
    EXPECT_TRUE(store.consumed.empty()) << "the item is kept until the server has answered";

    h.reply(kCredited);
    EXPECT_FALSE(h.visible(onPage("loading3_mc")));
    EXPECT_EQ(message(), "140 chips have been added to your balance.");
    EXPECT_EQ(h.app().chips, 1390);
    EXPECT_EQ(h.text("lobby_mc.chips_txt"), "1390");
    EXPECT_EQ(store.consumed, std::vector<std::string>{"gold_pack"});
    store.consumeDone("gold_pack");
    h.settle();
    EXPECT_EQ(store.inventoryLoads, 3);
}

TEST_F(PackagesPageTest, AReportThatFailsLeavesTheBalanceAndSaysWhy) {
    struct Case {
        std::string name;
        std::function<void(HeadlessApp&)> answer;
        std::string message;
        // Whether the item is used up in the store. That happens after any answer in the expected
        // form, even a refusal or an OK without a balance. After a lost connection or a reply that
        // isn't JSON the item is kept, so that it can be reported again.
        bool consumed;
    };
    std::vector<Case> cases{
        {"refused",
         [](HeadlessApp& h) {
             h.reply(R"({"Status":"fail","Msg":"The purchase could not be verified."})");
         },
         "The purchase could not be verified.", true},
        {"not JSON", [](HeadlessApp& h) { h.reply("<html>502</html>"); },
         "Internet connection error!!!", false},
        {"OK without a balance", [](HeadlessApp& h) { h.reply(R"({"Status":"OK","Msg":"done"})"); },
         "Internet connection error!!!", true},
        {"transport failure", [](HeadlessApp& h) { h.failTransport(); }, "Network Error!!!", false},
        {"security failure", [](HeadlessApp& h) { h.failSecurity(); }, "Network Error!!!", false},
    };
    openReadyStore();
    int order = 0;
    for (const Case& c : cases) {
        // All cases share one store, so the list is emptied and each round buys under a new order
        // id, GPA.1 to GPA.5.
        store.consumed.clear();
        buyGold("GPA." + std::to_string(++order));
        EXPECT_TRUE(h.visible(onPage("loading3_mc"))) << c.name;
        c.answer(h);
        EXPECT_FALSE(h.visible(onPage("loading3_mc"))) << c.name;
        EXPECT_EQ(message(), c.message) << c.name;
        EXPECT_EQ(h.app().chips, 1250) << c.name;
        EXPECT_EQ(h.text("lobby_mc.chips_txt"), "1250") << c.name;
        EXPECT_EQ(!store.consumed.empty(), c.consumed) << c.name;
        // A finished report is taken off this list even when it failed; otherwise its order would
        // seem to be still under way.
        EXPECT_TRUE(h.app().packages().reporting().empty()) << c.name;
    }
}

TEST_F(PackagesPageTest, AnOwnedItemWhoseReportWasNotAnsweredIsReportedAgain) {
    openReadyStore();
    buyGold("GPA.7");
    // The report gets no answer, so the item is not consumed and the store goes on listing it.
    h.failTransport();
    std::size_t reports = requestsTo(kPurchasePath);
    // The second item isn't in the catalogue: it is noted in myPurchases, but no report is sent
    // for it.
    store.owns({FakeBillingService::record("gold_pack", "GPA.7"),
                FakeBillingService::record("mystery_pack", "GPA.8")});
    h.settle();
    EXPECT_EQ(requestsTo(kPurchasePath), reports + 1) << "only packs of the catalogue";
    EXPECT_EQ(h.lastRequest().field("orderId"), "GPA.7");
    EXPECT_EQ(h.app().packages().myPurchases,
              (std::vector<std::string>{"gold_pack", "mystery_pack"}));
    // The store lists the same item again while its report is unanswered, and that must not send a
    // second one.
    store.owns({FakeBillingService::record("gold_pack", "GPA.7")});
    h.settle();
    EXPECT_EQ(requestsTo(kPurchasePath), reports + 1) << "not twice while one is out";
    // A refusal is an answer too, so the item is consumed and won't be reported again.
    h.reply(R"({"Status":"fail","Msg":"This order has been credited already."})");
    EXPECT_EQ(store.consumed, std::vector<std::string>{"gold_pack"});
}

TEST_F(PackagesPageTest, AReportSentAgainBeforeItsAnswerCarriesItsFirstRequestId) {
    openReadyStore();
    buyGold("GPA.7");
    // A missing field becomes an empty string, which the length check below then rejects.
    std::string first = h.lastRequest().field("request_id").value_or("");
    ASSERT_EQ(first.size(), 32u);
    // Two ways to lose an answer: no reply at all, and an error page in place of JSON.
    const std::vector<std::function<void()>> lostAnswers{[&] { h.failTransport(); },
                                                         [&] { h.reply("<html>504</html>"); }};
    for (const auto& loseAnswer : lostAnswers) {
        loseAnswer();
        store.owns({FakeBillingService::record("gold_pack", "GPA.7")});
        h.settle();
        EXPECT_EQ(h.lastRequest().field("orderId"), "GPA.7");
        // The id belongs to the report and not to the single request, so it survives both losses.
        EXPECT_EQ(h.lastRequest().field("request_id"), first);
    }
    h.reply(kCredited);
    // The same order is listed once more, but its report has been answered, so the next one gets a
    // new id.
    store.owns({FakeBillingService::record("gold_pack", "GPA.7")});
    h.settle();
    EXPECT_NE(h.lastRequest().field("request_id"), first) << "answered: a new report";
    h.reply(R"({"Status":"fail","Msg":"This order has been credited already."})");
    buyGold("GPA.8");
    EXPECT_NE(h.lastRequest().field("request_id"), first);
}

TEST_F(PackagesPageTest, TheReportIsAnsweredAfterThePanelHasClosed) {
    openReadyStore();
    buyGold();
    // Unlike the balance report page, this one can be closed while a request is out. The answer
    // must still credit the chips and consume the item, so handling it can't depend on the page
    // being open.
    tapPage("close1_btn");
    h.reply(kCredited);
    EXPECT_EQ(h.app().chips, 1390);
    EXPECT_EQ(h.text("lobby_mc.chips_txt"), "1390");
    EXPECT_EQ(store.consumed, std::vector<std::string>{"gold_pack"});
}

TEST_F(PackagesPageTest, GoingToTheBackgroundDuringAStorePurchaseChangesNothing) {
    openReadyStore();
    tapBuy(2);
    std::size_t requests = h.requestCount();
    // With a store purchase pending, going to the background sends nothing and keeps the player in
    // the lobby. Once the purchase has failed, the same event logs the player out, as the end of
    // this test shows.
    h.raise(DeviceEvent::Background);
    h.raise(DeviceEvent::Foreground);
    EXPECT_EQ(h.requestCount(), requests);
    EXPECT_EQ(h.app().currentScreen(), kLobbyScreen);
    store.failed("silver_pack", "User canceled");
    h.settle();
    h.raise(DeviceEvent::Background);
    EXPECT_EQ(h.lastPath(), "roulette/logout.php");
}

TEST_F(PackagesPageTest, OrderHistoryOpensFromThePackagesPage) {
    openReadyStore();
    clearSounds();
    tapPage("order_history_btn");
    EXPECT_EQ(page(), kOrderHistoryPage);
    // This flag makes a day picked later store its date without asking for a balance report.
    EXPECT_TRUE(h.visit<LobbyScreen>().isOrderHisClick);
    EXPECT_EQ(h.played(), (std::vector<std::string>{"Click"}));
    EXPECT_EQ(pageText("order_mess_txt"), "");
    EXPECT_FALSE(h.visible(onPage("loading4_mc")));
    EXPECT_TRUE(h.enabled(onPage("close1_btn")));
}

}  // namespace
}  // namespace roulette
