#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "server/support/BetForm.h"
#include "server/support/LedgerAudit.h"
#include "server/support/LoopbackClient.h"
#include "server/support/StoreKey.h"
#include "server/support/TestServer.h"

namespace roulette::server::test {
namespace {

const std::string kWrite = "roulette/flashreader/roulette_write.php";
const std::string kTake = "roulette/flashreader/roulette_take.php";
const std::string kTransfer = "roulette/transfer_chips.php";
const std::string kPurchase = "roulette/IAB_order_purchase.php";
const std::string kBalance = "roulette/refresh_chips.php";

// Two servers on one store, each sent the same request at the same moment: the store's keys and
// conditional updates let only one of them pay.
class TwoServersAtOnce : public OnEveryStore {
  protected:
    // The members are built before this body runs, so the first server is up and its
    // configuration, store included, can be copied. Port 0 lets the system pick a free port, which
    // start() returns.
    TwoServersAtOnce() {
        ServerConfig config = first_.server().config();
        config.port = 0;
        second_ = std::make_unique<RouletteServer>(config, first_.clock());
        secondPort_ = second_->start();
    }

    static nlohmann::json post(int port, const std::string& path, const httplib::Params& fields,
                               const std::string& cookie) {
        LoopbackClient client(port);
        auto result = client.Post("/" + path, httplib::Headers{{"Cookie", cookie}}, fields);
        // A request that got no response becomes a JSON null, which the check for an object in
        // acceptedByBoth reports.
        return result ? nlohmann::json::parse(result->body) : nlohmann::json();
    }

    // How many of the two servers answered OK.
    int acceptedByBoth(const std::string& path, const httplib::Params& fields,
                       const TestPlayer& player, const std::string& okMessagePart) {
        // The async policy forces a thread for each request. Under the default policy both could
        // be deferred and run one after the other at get(), and there would be no race.
        auto here = std::async(std::launch::async,
                               [&] { return post(first_.port(), path, fields, player.cookie); });
        auto there = std::async(std::launch::async,
                                [&] { return post(secondPort_, path, fields, player.cookie); });
        int accepted = 0;
        for (const nlohmann::json& reply : {here.get(), there.get()}) {
            EXPECT_TRUE(reply.is_object()) << reply.dump();
            std::string message = reply.value("Msg", "");
            // Acceptance is judged by the wording of the message, so the part passed in must occur
            // in the success message alone.
            accepted += message.find(okMessagePart) != std::string::npos ? 1 : 0;
        }
        return accepted;
    }

    // Asks the second server although the players registered on the first, so the figure has to
    // come from the shared store.
    std::int64_t balanceOf(const TestPlayer& player) {
        return post(secondPort_, kBalance, {{"username", player.pid}}, player.cookie)["balance"];
    }

    void expectLedgerAddsUp() {
        for (const std::string& problem : LedgerAudit(first_.location()).problems()) {
            ADD_FAILURE() << problem;
        }
    }

    // Must stay above first_: members are initialised in order of declaration, and the first
    // server's configuration reads this key.
    StoreKey key_;
    TestServer first_{GetParam(), [this](ServerConfig& config) {
                          config.storeKeyBase64 = key_.publicKeyBase64();
                      }};
    // Created in the constructor body, once there is a configuration to copy. Being declared after
    // first_, it is also destroyed before it.
    std::unique_ptr<RouletteServer> second_;
    int secondPort_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Stores, TwoServersAtOnce, everyStore(), NamedByStore());

// Both servers are asked to pay out the same win, which is held until the following game.
TEST_P(TwoServersAtOnce, payAHeldWinOnce) {
    const std::int64_t game = first_.currentGame() + 1;
    // The draw is known in advance, so all six players can bet on the number that will win.
    const std::string winner = "pt" + std::to_string(first_.server().draw().number(game));
    first_.moveTo(game, 40);
    std::vector<TestPlayer> players;
    for (int i = 0; i < 6; ++i) {
        players.push_back(first_.registerAndLogin("winner" + std::to_string(i)));
        ASSERT_EQ(first_.post(kWrite, BetForm::fields(players.back().pid, game, {{winner, 10}}),
                              players.back().cookie)["Status"],
                  "OK");
    }
    first_.moveTo(game + 1, 70);
    for (const TestPlayer& player : players) {
        httplib::Params take{
            {"run", "true"}, {"userid", player.pid}, {"gameid", std::to_string(game)}};
        EXPECT_EQ(acceptedByBoth(kTake, take, player, "You have taken your win"), 1);
        // 5350 when paid once; a second payment would make it 5710.
        EXPECT_EQ(balanceOf(player), 5000 - 10 + 360);
    }
    expectLedgerAddsUp();
}

TEST_P(TwoServersAtOnce, creditAnOrderOnce) {
    TestPlayer buyer = first_.registerAndLogin("buyer");
    for (int order = 0; order < 6; ++order) {
        std::string orderId = "GPA.shared." + std::to_string(order);
        // The signed text joins six values with newlines, and the form below repeats them, so a
        // change to one has to be made in both places.
        std::string text =
            orderId + "\ngold_pack\ninapp\n1700000000123\ntoken-" + orderId + "\npayload-1";
        httplib::Params fields{{"run", "true"},
                               {"userid", buyer.pid},
                               {"developerPayload", "payload-1"},
                               {"itemid", "gold_pack"},
                               {"itemType", "inapp"},
                               {"orderId", orderId},
                               {"status", "success"},
                               {"purchaseTime", "1700000000123"},
                               {"purchaseToken", "token-" + orderId},
                               {"signature", key_.signBase64(text)}};
        EXPECT_EQ(acceptedByBoth(kPurchase, fields, buyer, "chips have been added"), 1);
        // Each order adds 140 chips, so the balance is 5420 after the third. Crediting an order
        // twice would already show in that round.
        EXPECT_EQ(balanceOf(buyer), 5000 + 140 * (order + 1));
    }
    expectLedgerAddsUp();
}

// Each sender passes on the whole starting balance of 5000, so if both transfers went through the
// sender would end at -5000.
TEST_P(TwoServersAtOnce, letNoBalanceFallBelowZero) {
    TestPlayer receiver = first_.registerAndLogin("receiver");
    for (int i = 0; i < 6; ++i) {
        TestPlayer sender = first_.registerAndLogin("sender" + std::to_string(i));
        httplib::Params all{{"sender", sender.pid}, {"receiver", receiver.pid}, {"points", "5000"}};
        EXPECT_EQ(acceptedByBoth(kTransfer, all, sender, "chips have been transferred"), 1);
        EXPECT_EQ(balanceOf(sender), 0);
    }
    // Six transfers on top of the receiver's own 5000 make 35,000, which shows that the refused
    // requests credited nothing either.
    EXPECT_EQ(balanceOf(receiver), 5000 + 6 * 5000);
    expectLedgerAddsUp();
}

TEST_P(TwoServersAtOnce, applyARequestIdOnceAndAnswerBothAlike) {
    TestPlayer sender = first_.registerAndLogin("sender");
    TestPlayer receiver = first_.registerAndLogin("receiver");
    for (int i = 0; i < 6; ++i) {
        std::string requestId(32, static_cast<char>('a' + i));
        httplib::Params fields{{"sender", sender.pid},
                               {"receiver", receiver.pid},
                               {"points", "100"},
                               {"request_id", requestId}};
        EXPECT_EQ(acceptedByBoth(kTransfer, fields, sender, "chips have been transferred"), 2);
        EXPECT_EQ(balanceOf(sender), 5000 - 100 * (i + 1));
    }
    EXPECT_EQ(balanceOf(receiver), 5600);
    expectLedgerAddsUp();
}

}  // namespace
}  // namespace roulette::server::test
